 Survey ids                * TAMVOK SEARCH *   KEY:T_SURV     2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  INCLUDE SURVEY IDS:
   kn8701  
   W9101   
   HK7601  
   AG6701  
   ZZ9999  

   *****************************************


                      Geophysical Data Summary in nautical miles

                          BRACKENFELL MARINE GEOL 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
HK7601        553      553      553      553      277        0       326
------------------------------------------------------------------------
       1      553      553      553      553      277        0       326

                          ELMCOAST STATE UNIV     
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
W9101         193      193      193      193        0        0       291
------------------------------------------------------------------------
       1      193      193      193      193        0        0       291

                          GREYWATER OCEANOGR INST 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
KN8701        811      811      811      811        0        0       430
------------------------------------------------------------------------
       1      811      811      811      811        0        0       430

------------------------------------------------------------------------
       3     1557     1557     1557     1557      277        0      1047


    0.1 Megabytes needed to store standard MGD77 data from this SEARCH
