 Created 1985-1995         * TAMVOK SEARCH *   KEY:W_CREATE   2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

   SURVEY CREATE DATE FROM 1985/01/01 TO 1995/12/31

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                DIGITAL CHARTS          

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 DC001007  CA020003          396        396          0          0          0          2
 --------------------------------------------------------------------------------------
 Totals           1          396        396          0          0          0          2

                                SOUNDINGS WITH CONTOURS 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SC001007  GB020006         1200       1200          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           1         1200       1200          0          0          0          0

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001014  MX020006          539          0          0          0        539          0
 SF001021  CA020006          930          0          0          0        930          0
 --------------------------------------------------------------------------------------
 Totals           2         1469          0          0          0       1469          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001007  GB020003          450          0          0        450          0          0
 SU001014  AU020003          868          0        868          0          0         10
 SU001021  CA020009          324          0        324          0          0          7
 SU001028  JP020009          624          0          0        624          0          2
 --------------------------------------------------------------------------------------
 Totals           4         2266          0       1192       1074          0         19

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001014  MX020003          968        968          0          0          0          0
 TR001021  MX020009         1075       1075          0          0          0          0
 TR001028  US020003          411        411          0          0          0          0
 TR001035  CL020003          396        396          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           4         2850       2850          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals    12         8181       4446       1192       1074       1469         21


    0.3 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
