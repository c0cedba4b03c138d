 Nothing near the Azores   * TAMVOK SEARCH *   KEY:H_NONE     2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for digital data only

  POLYGON AREA(S):

    40.000 -32.000
    40.000 -24.000
    36.000 -24.000
    36.000 -32.000


   *****************************************


   Hydrographic Data Summary (numbers of points)
 No data with these criteria found
