 Only data not at Vask     * TAMVOK SEARCH *   KEY:H_ONLY     2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching only for data not at VASK

   *****************************************


   Hydrographic Data Summary (numbers of points)

                 THOMASINA GREY       
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H12338            1043         1040            3
 ------------------------------------------------
        1          1043         1040            3

 ------------------------------------------------
        1          1043         1040            3


    0.1 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
