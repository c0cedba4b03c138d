 Multibeam or features     * TAMVOK SEARCH *   KEY:H_MULTI    2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

  UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):
  multibeam bathymetry
  hydrographic features

   INCLUDE DATA SURVEYED FROM 2000 TO 2030

   *****************************************


   Hydrographic Data Summary (numbers of points)

                 FAIRHOLME            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H11244             517          517            0
 H11499             535            0            7
 ------------------------------------------------
        2          1052          517            7

                 RAINSHIER            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H11634            1209            0           19
 ------------------------------------------------
        1          1209            0           19

                 RUDESMERE            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H10726             342            0            9
 H10986            1160            0            8
 ------------------------------------------------
        2          1502            0           17

                 THOMASINA GREY       
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H10555            1230            0            6
 H11920            1214            0            7
 H12043            1066            0           10
 H12338            1043            0            3
 ------------------------------------------------
        4          4553            0           26

 ------------------------------------------------
        9          8316          517           69


    0.3 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
