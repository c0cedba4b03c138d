 Subset of W_SCALE         * TAMVOK SEARCH *   KEY:W_SUBSET   2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

   SUBSET OF SEARCH: W_SCALE 

  EXCLUDE COUNTRIES:
   MX MEXICO                              
   US UNITED STATES                       

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001028  JP020009          624          0          0        624          0          2
 SU001042  NZ020003          728        728          0          0          0          0
 SU001056  CL020006          840        840          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           3         2192       1568          0        624          0          2

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001035  CL020003          396        396          0          0          0          0
 TR001042  FJ020003          852        852          0          0          0          0
 TR001056  FJ020006          672        672          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           3         1920       1920          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     6         4112       3488          0        624          0          2


    0.2 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
