 Recent, all data          * TAMVOK SEARCH *   KEY:T_INCL     2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

   Searching for all data including data not at VASK

   INCLUDE DATA SURVEYED FROM 2010 TO 2030

   *****************************************


                      Geophysical Data Summary in nautical miles

                          ALDERMOOR POLAR SURVEY  
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
JR1401        348      348      348      348        0        0       504
------------------------------------------------------------------------
       1      348      348      348      348        0        0       504

                          BRACKENFELL MARINE GEOL 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
HR1601        130      130      130        0        0      130       401
HR1602        356      356      356        0        0        0       396
------------------------------------------------------------------------
       2      486      486      486        0        0      130       797

                          CORALHAVEN INST GEOPHYS 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
KM1201        357      357      238      357        0        0       518
KM2101        153      153        0      153        0        0       192
------------------------------------------------------------------------
       2      510      510      238      510        0        0       710

                          FARROW INST OCEANOGR    
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
RR1001        218      218      218      218        0        0       146
RR3001        127      127      127        0        0        0       331
------------------------------------------------------------------------
       2      345      345      345      218        0        0       477

                          GREYWATER OCEANOGR INST 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
KN1001        101      101      101      101        0        0       267
------------------------------------------------------------------------
       1      101      101      101      101        0        0       267

------------------------------------------------------------------------
       8     1790     1790     1518     1177        0      130      2755


    0.3 Megabytes needed to store standard MGD77 data from this SEARCH
