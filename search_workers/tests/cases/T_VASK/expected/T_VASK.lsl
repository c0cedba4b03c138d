 Vask ids                  * TAMVOK SEARCH *   KEY:T_VASK     2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  INCLUDE VASK IDS:
  88020001
  21030001
  06020002
  50030003
  99000001

   *****************************************


                      Geophysical Data Summary in nautical miles

                          ALDERMOOR POLAR SURVEY  
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
06020002 JR9901        134      134        0      134       67        0       434
---------------------------------------------------------------------------------
                1      134      134        0      134       67        0       434

                          CORALHAVEN INST GEOPHYS 
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
21030001 KM0601        415      415      415      333      208        0       520
---------------------------------------------------------------------------------
                1      415      415      415      333      208        0       520

                          FARROW INST OCEANOGR    
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
50030003 RR3001        127      127      127        0        0        0       331
---------------------------------------------------------------------------------
                1      127      127      127        0        0        0       331

                          GREYWATER OCEANOGR INST 
VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
---------------------------------------------------------------------------------
88020001 KN8701        811      811      811      811        0        0       430
---------------------------------------------------------------------------------
                1      811      811      811      811        0        0       430

---------------------------------------------------------------------------------
                4     1487     1487     1353     1278      275        0      1715


    0.2 Megabytes needed to store standard MGD77 data from this SEARCH
