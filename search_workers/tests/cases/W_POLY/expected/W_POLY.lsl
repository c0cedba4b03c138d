 South of Japan            * TAMVOK SEARCH *   KEY:W_POLY     2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  POLYGON AREA(S):

    35.500 139.500
    35.000 141.000
    33.500 141.000
    32.500 134.500
    33.000 132.500
    34.000 133.000


   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001028  JP020012          754          0          0          0        754          0
 --------------------------------------------------------------------------------------
 Totals           1          754          0          0          0        754          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001028  JP020009          624          0          0        624          0          2
 --------------------------------------------------------------------------------------
 Totals           1          624          0          0        624          0          2

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001007  JP020003          745        745          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           1          745        745          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     3         2123        745          0        624        754          2


    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
