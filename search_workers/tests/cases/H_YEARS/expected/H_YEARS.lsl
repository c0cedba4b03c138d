 Surveyed 1970-1989        * TAMVOK SEARCH *   KEY:H_YEARS    2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

   INCLUDE DATA SURVEYED FROM 1970 TO 1989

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

                 HECKSWORTH           
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08951             867          854           13
 ------------------------------------------------
        1           867          854           13

                 MT MIRRENFORD        
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07901            1251         1241           10
 ------------------------------------------------
        1          1251         1241           10

                 PEIRSTOW             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06943             443          440            3
 H08743             403          387           16
 H09136            1066         1056           10
 ------------------------------------------------
        3          1912         1883           29

                 RUDESMERE            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08470             556          550            6
 ------------------------------------------------
        1           556          550            6

                 WHITSEND             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07230             318          304           14
 H07605             433          420           13
 ------------------------------------------------
        2           751          724           27

 ------------------------------------------------
       12          8605         8497          108


    0.3 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
