 Analog data               * TAMVOK SEARCH *   KEY:W_ANAL     2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for analog data only

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                DISCRETE POINTS         

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 DP001007  JP020006           10         10          0          0          0          0
 DP001014  AU020006            8          8          0          0          0          0
 DP001021  JP020015           22         22          0          0          0          0
 DP001028  JP020018            9          9          0          0          0          0
 DP001035  CA020015           20         20          0          0          0          0
 DP001042  CA020018           13         13          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           6           82         82          0          0          0          0

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001007  JP020003          745        745          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           1          745        745          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     7          827        827          0          0          0          0


    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
