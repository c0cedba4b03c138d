 Subset of H_POLY          * TAMVOK SEARCH *   KEY:H_SUBSET   2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

   SUBSET OF SEARCH: H_POLY  

   INCLUDE DATA SURVEYED FROM 1975 TO 1995

   *****************************************


   Hydrographic Data Summary (numbers of points)

                 DAVINTRY             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07485            1182         1173            9
 H08007             662          660            2
 H09325             327          324            3
 ------------------------------------------------
        3          2171         2157           14

                 FAIRHOLME            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08339            1097         1088            9
 ------------------------------------------------
        1          1097         1088            9

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09527            1035         1024           11
 ------------------------------------------------
        1          1035         1024           11

 ------------------------------------------------
        5          4303         4269           34


    0.2 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
