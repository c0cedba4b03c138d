 Whole world               * TAMVOK SEARCH *   KEY:H_WORLD    2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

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
 H06580             411          387           24
 H07901            1251         1241           10
 H09680            1147         1136           11
 ------------------------------------------------
        3          2809         2764           45

                 PEIRSTOW             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06789             756          754            2
 H06943             443          440            3
 H08743             403          387           16
 H09136            1066         1056           10
 ------------------------------------------------
        4          2668         2637           31

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09527            1035         1024           11
 H10008             884          882            2
 H11634            1209         1190           19
 ------------------------------------------------
        3          3128         3096           32

                 RUDESMERE            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08470             556          550            6
 H10726             342          333            9
 H10986            1160         1152            8
 ------------------------------------------------
        3          2058         2035           23

                 THOMASINA GREY       
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H10555            1230         1224            6
 H11920            1214         1207            7
 H12043            1066         1056           10
 H12338            1043         1040            3
 ------------------------------------------------
        4          4553         4527           26

                 WHITSEND             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06438             339          333            6
 H07230             318          304           14
 H07605             433          420           13
 ------------------------------------------------
        3          1090         1057           33

 ------------------------------------------------
       29         22521        22262          259


    0.9 Megabytes needed to store standard HYD93 data from this SEARCH
    0.3 Megabytes needed to store binary HYD93 data from this SEARCH
