 Gulf of Maine box         * TAMVOK SEARCH *   KEY:H_BOX      2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

  POLYGON AREA(S):

    44.500 -72.000
    44.500 -69.500
    40.500 -69.500
    40.500 -72.000


   *****************************************


   Hydrographic Data Summary (numbers of points)

                 HECKSWORTH           
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H08951             867          854           13
 ------------------------------------------------
        1           867          854           13

                 PEIRSTOW             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06943             443          440            3
 ------------------------------------------------
        1           443          440            3

                 WHITSEND             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06438             339          333            6
 H07230             318          304           14
 ------------------------------------------------
        2           657          637           20

 ------------------------------------------------
        4          1967         1931           36


    0.1 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
