 Two institutions          * TAMVOK SEARCH *   KEY:T_SOURCE   2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  INCLUDE SOURCES:
   CORALHAVEN INST GEOPHYS 
   ELMCOAST STATE UNIV     

   *****************************************


                      Geophysical Data Summary in nautical miles

                          CORALHAVEN INST GEOPHYS 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
KK6901         71        0        0        0       36        0       254
KK7501        114      114      114      114       58        0       138
KM0601        415      415      415      333      208        0       520
KM1201        357      357      238      357        0        0       518
KM2101        153      153        0      153        0        0       192
------------------------------------------------------------------------
       5     1110     1039      767      957      302        0      1622

                          ELMCOAST STATE UNIV     
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
W8501         509      509      340      509      256        0       284
W9101         193      193      193      193        0        0       291
W9201         350      350      234        0      175        0       185
W0501         116      116      116        0        0        0       130
------------------------------------------------------------------------
       4     1168     1168      883      702      431        0       890

------------------------------------------------------------------------
       9     2278     2207     1650     1659      733        0      2512


    0.3 Megabytes needed to store standard MGD77 data from this SEARCH
