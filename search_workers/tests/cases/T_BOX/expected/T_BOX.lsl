 North Atlantic box        * TAMVOK SEARCH *   KEY:T_BOX      2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  POLYGON AREA(S):

    45.000 -49.000
    45.000 -41.000
    35.000 -41.000
    35.000 -49.000


   *****************************************


                      Geophysical Data Summary in nautical miles

                          DUNMERE EARTH OBS       
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
28010002 V7901          73       73       49        0       37        0       482
28020001 C8201         156      156        0      156        0        0       176
---------------------------------------------------------------------------------
                2      229      229       49      156       37        0       658

                          GREYWATER OCEANOGR INST 
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
88020001 KN8701        641      641      641      641        0        0       339
88030001 OC8901        108      108      108      108        0        0       315
---------------------------------------------------------------------------------
                2      749      749      749      749        0        0       654

---------------------------------------------------------------------------------
                4      978      978      797      905       37        0      1312


    0.2 Megabytes needed to store standard MGD77 data from this SEARCH
