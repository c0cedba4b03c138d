 Nothing in the Arctic     * TAMVOK SEARCH *   KEY:T_NONE     2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  POLYGON AREA(S):

    85.000 -20.000
    85.000  20.000
    80.000  20.000
    80.000 -20.000


   *****************************************


                      Geophysical Data Summary in nautical miles
 No data with these criteria found
