 Recent, all data          * TAMVOK SEARCH *   KEY:H_INCL     2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

   Searching for all data including data not at VASK

   INCLUDE DATA SURVEYED FROM 2020 TO 2030

   *****************************************


   Hydrographic Data Summary (numbers of points)

                 THOMASINA GREY       
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H11920            1214         1207            7
 H12043            1066         1056           10
 H12338            1043         1040            3
 ------------------------------------------------
        3          3323         3303           20

 ------------------------------------------------
        3          3323         3303           20


    0.1 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
