 Added 1980-1999           * TAMVOK SEARCH *   KEY:H_ADDED    2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

   SURVEYS ADDED FROM 1980/01/01 TO 1999/12/31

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
 H10424             501          495            6
 ------------------------------------------------
        1           501          495            6

                 HECKSWORTH           
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08951             867          854           13
 H10212             304          296            8
 ------------------------------------------------
        2          1171         1150           21

                 MT MIRRENFORD        
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07901            1251         1241           10
 H09680            1147         1136           11
 ------------------------------------------------
        2          2398         2377           21

                 PEIRSTOW             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08743             403          387           16
 H09136            1066         1056           10
 ------------------------------------------------
        2          1469         1443           26

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09527            1035         1024           11
 H10008             884          882            2
 ------------------------------------------------
        2          1919         1906           13

 ------------------------------------------------
       12          9629         9528          101


    0.4 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
