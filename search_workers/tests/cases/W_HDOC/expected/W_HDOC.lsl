 Heritage documents        * TAMVOK SEARCH *   KEY:W_HDOC     2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  INCLUDE HERITAGE DOCUMENT NUMBERS:
   10000   
   10111   
   11147   
   10740   
   99999   

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                DIGITAL CHARTS          

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 DC001007  CA020003          396        396          0          0          0          2
 --------------------------------------------------------------------------------------
 Totals           1          396        396          0          0          0          2

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001021  CA020009          324          0        324          0          0          7
 --------------------------------------------------------------------------------------
 Totals           1          324          0        324          0          0          7

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001042  FJ020003          852        852          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           1          852        852          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     3         1572       1248        324          0          0          9


    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
