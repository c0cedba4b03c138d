 Nothing in Indian Ocean   * TAMVOK SEARCH *   KEY:W_NONE     2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  POLYGON AREA(S):

   -10.000  70.000
   -10.000  80.000
   -20.000  80.000
   -20.000  70.000


   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points
 No data with these criteria found
