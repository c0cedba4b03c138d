 Scales 5000-8000          * TAMVOK SEARCH *   KEY:H_SCALE    2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

   SURVEY SCALE RANGE 1:5000 to 1:8000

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

                 MT MIRRENFORD        
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09680            1147         1136           11
 ------------------------------------------------
        1          1147         1136           11

                 PEIRSTOW             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08743             403          387           16
 ------------------------------------------------
        1           403          387           16

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H10008             884          882            2
 ------------------------------------------------
        1           884          882            2

                 THOMASINA GREY       
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H11920            1214         1207            7
 ------------------------------------------------
        1          1214         1207            7

                 WHITSEND             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06438             339          333            6
 ------------------------------------------------
        1           339          333            6

 ------------------------------------------------
        9          6659         6597           62


    0.3 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
