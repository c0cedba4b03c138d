 Platform words            * TAMVOK SEARCH *   KEY:T_PLAT     2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  INCLUDE Platform Words in MGD77 Header:
   ternwood    
   islay       
   corvath     

   *****************************************


                      Geophysical Data Summary in nautical miles

                          DUNMERE EARTH OBS       
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
EW9401        280      280      280      225      141        0       334
EW9901        251      251      168      251        0        0       308
------------------------------------------------------------------------
       2      531      531      448      476      141        0       642

                          FARROW INST OCEANOGR    
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
RR0801         41       41       41        0       21        0       230
RR1001        218      218      218      218        0        0       146
RR3001        127      127      127        0        0        0       331
------------------------------------------------------------------------
       3      386      386      386      218       21        0       707

                          GREYWATER OCEANOGR INST 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
KN8701        811      811      811      811        0        0       430
KN1001        101      101      101      101        0        0       267
------------------------------------------------------------------------
       2      912      912      912      912        0        0       697

------------------------------------------------------------------------
       7     1829     1829     1746     1606      162        0      2046


    0.2 Megabytes needed to store standard MGD77 data from this SEARCH
