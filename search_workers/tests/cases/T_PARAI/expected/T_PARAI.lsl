 Analog bathy, magnetics   * TAMVOK SEARCH *   KEY:T_PARAI    2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for analog data only

  INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):
  bathymetry
  magnetics

   *****************************************


                      Geophysical Data Summary in nautical miles

                          CORALHAVEN INST GEOPHYS 
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
21010001 KK6901         71       71       71       71       36        0       254
---------------------------------------------------------------------------------
                1       71       71       71       71       36        0       254

                          DUNMERE EARTH OBS       
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
28010001 V7201         788      788      788        0        0        0       511
---------------------------------------------------------------------------------
                1      788      788      788        0        0        0       511

                          ELMCOAST STATE UNIV     
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
35010001 Y6501          87       87       87        0        0        0       292
---------------------------------------------------------------------------------
                1       87       87       87        0        0        0       292

                          FARROW INST OCEANOGR    
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
50010001 AG6701        369      369      369      369        0      369       400
50010002 AG6901        261      261      261      261      131        0       296
---------------------------------------------------------------------------------
                2      630      630      630      630      131      369       696

                          GREYWATER OCEANOGR INST 
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
88010001 A26901        814      814      814      814        0        0       510
---------------------------------------------------------------------------------
                1      814      814      814      814        0        0       510

---------------------------------------------------------------------------------
                6     2390     2390     2390     1515      167      369      2263


    0.3 Megabytes needed to store standard MGD77 data from this SEARCH
