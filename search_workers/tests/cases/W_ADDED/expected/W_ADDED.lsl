 Added 2000-2015           * TAMVOK SEARCH *   KEY:W_ADDED    2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

   SURVEYS ADDED FROM 2000/01/01 TO 2015/12/31

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                DIGITAL CHARTS          

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 DC001014  US020009          945        945          0          0          0         13
 --------------------------------------------------------------------------------------
 Totals           1          945        945          0          0          0         13

                                SOUNDINGS WITH CONTOURS 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SC001014  US020012          931        931          0          0          0          0
 SC001021  NZ020006         1070       1070          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           2         2001       2001          0          0          0          0

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001028  JP020012          754          0          0          0        754          0
 SF001035  MX020012          812          0          0          0        812          0
 --------------------------------------------------------------------------------------
 Totals           2         1566          0          0          0       1566          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001042  NZ020003          728        728          0          0          0          0
 SU001049  NO020006          396          0          0        396          0          0
 SU001056  CL020006          840        840          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           3         1964       1568          0        396          0          0

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001042  FJ020003          852        852          0          0          0          0
 TR001049  MX020015          677        677          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           2         1529       1529          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals    10         8005       6043          0        396       1566         13


    0.3 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
