 Vask numbers              * TAMVOK SEARCH *   KEY:H_VASK     2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

  INCLUDE VASK IDS:
  whit0002
  BOWI0003
  MTMI0002
  PEIR0004
  XXXX0001

   *****************************************


   Hydrographic Data Summary (numbers of points)

                 BOWISTEAD            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06222             740          728           12
 ------------------------------------------------
        1           740          728           12

                 MT MIRRENFORD        
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07901            1251         1241           10
 ------------------------------------------------
        1          1251         1241           10

                 PEIRSTOW             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09136            1066         1056           10
 ------------------------------------------------
        1          1066         1056           10

                 WHITSEND             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07230             318          304           14
 ------------------------------------------------
        1           318          304           14

 ------------------------------------------------
        4          3375         3329           46


    0.1 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
