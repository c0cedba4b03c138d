 North Pacific across 180  * TAMVOK SEARCH *   KEY:H_DATEL    2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

  POLYGON AREA(S):

    50.000 150.000
    50.000-120.000
    30.000-115.000
    30.000 150.000


   *****************************************


   Hydrographic Data Summary (numbers of points)

                 BOWISTEAD            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06222             740          728           12
 ------------------------------------------------
        1           740          728           12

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
 H10424             501          495            6
 H11499             535          528            7
 ------------------------------------------------
        3          2133         2111           22

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09527            1035         1024           11
 H10008             884          882            2
 H11634            1209         1190           19
 ------------------------------------------------
        3          3128         3096           32

 ------------------------------------------------
       10          8172         8092           80


    0.3 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
