 Maritimes box             * TAMVOK SEARCH *   KEY:W_BOX      2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  POLYGON AREA(S):

    49.000 -64.000
    49.000 -61.500
    43.500 -61.500
    43.500 -64.000


   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                DIGITAL CHARTS          

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 DC001007  CA020003          396        396          0          0          0          2
 --------------------------------------------------------------------------------------
 Totals           1          396        396          0          0          0          2

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001021  CA020006          930          0          0          0        930          0
 SF001042  CA020012          450          0          0          0        450          0
 --------------------------------------------------------------------------------------
 Totals           2         1380          0          0          0       1380          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001021  CA020009          324          0        324          0          0          7
 --------------------------------------------------------------------------------------
 Totals           1          324          0        324          0          0          7

 --------------------------------------------------------------------------------------
 Grand Totals     4         2100        396        324          0       1380          9


    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
