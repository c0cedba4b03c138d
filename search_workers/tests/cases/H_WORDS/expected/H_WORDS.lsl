 Project, platform words   * TAMVOK SEARCH *   KEY:H_WORDS    2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

  INCLUDE Project Words in HYD93 Header:
   l2          
   -d1         

  INCLUDE Platform Words in HYD93 Header:
   mirren      
   fair        
   ier         

   *****************************************


   Hydrographic Data Summary (numbers of points)

                 FAIRHOLME            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08339            1097         1088            9
 H10424             501          495            6
 H11499             535          528            7
 ------------------------------------------------
        3          2133         2111           22

                 MT MIRRENFORD        
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07901            1251         1241           10
 H09680            1147         1136           11
 ------------------------------------------------
        2          2398         2377           21

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H09527            1035         1024           11
 H10008             884          882            2
 H11634            1209         1190           19
 ------------------------------------------------
        3          3128         3096           32

 ------------------------------------------------
        8          7659         7584           75


    0.3 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
