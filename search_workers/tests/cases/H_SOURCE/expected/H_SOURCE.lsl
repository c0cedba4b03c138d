 Three platforms           * TAMVOK SEARCH *   KEY:H_SOURCE   2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only
   DAVINTRY                
   HECKSWORTH              
   RUDESMERE               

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

                 HECKSWORTH           
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08951             867          854           13
 H10212             304          296            8
 ------------------------------------------------
        2          1171         1150           21

                 RUDESMERE            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08470             556          550            6
 H10726             342          333            9
 H10986            1160         1152            8
 ------------------------------------------------
        3          2058         2035           23

 ------------------------------------------------
        8          5400         5342           58


    0.2 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
