 West coast polygons       * TAMVOK SEARCH *   KEY:H_POLY     2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

  POLYGON AREA(S):

    48.000-125.500
    47.500-123.000
    37.900-122.000
    37.500-123.500

    36.814-121.940
    36.814-121.930
    36.806-121.930
    36.806-121.940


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
 H11499             535          528            7
 ------------------------------------------------
        2          1632         1616           16

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09527            1035         1024           11
 ------------------------------------------------
        1          1035         1024           11

 ------------------------------------------------
        7          5578         5525           53


    0.2 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
