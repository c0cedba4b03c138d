 Scales 25000-100000       * TAMVOK SEARCH *   KEY:W_SCALE    2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

   SURVEY SCALE RANGE 1:25000 to 1:100000

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                SOUNDINGS WITH CONTOURS 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SC001014  US020012          931        931          0          0          0          0
 SC001035  US020015          513        513          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           2         1444       1444          0          0          0          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001028  JP020009          624          0          0        624          0          2
 SU001035  US020006          484          0        484          0          0          0
 SU001042  NZ020003          728        728          0          0          0          0
 SU001056  CL020006          840        840          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           4         2676       1568        484        624          0          2

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001014  MX020003          968        968          0          0          0          0
 TR001028  US020003          411        411          0          0          0          0
 TR001035  CL020003          396        396          0          0          0          0
 TR001042  FJ020003          852        852          0          0          0          0
 TR001056  FJ020006          672        672          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           5         3299       3299          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals    11         7419       6311        484        624          0          2


    0.3 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
