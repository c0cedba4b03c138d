 Fiji across 180           * TAMVOK SEARCH *   KEY:W_DATEL    2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  POLYGON AREA(S):

   -21.000 179.500
   -21.000-179.500
   -22.000-179.500
   -22.000 179.500


   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001042  FJ020003          852        852          0          0          0          0
 TR001056  FJ020006          672        672          0          0          0          0
 TR001063  FJ020009         1197       1197          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           3         2721       2721          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     3         2721       2721          0          0          0          0


    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
