 Pacific countries         * TAMVOK SEARCH *   KEY:W_COUNT    2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  INCLUDE COUNTRIES:
   AU AUSTRALIA                           
   JP JAPAN                               
   NZ NEW ZEALAND                         

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                SOUNDINGS WITH CONTOURS 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SC001021  NZ020006         1070       1070          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           1         1070       1070          0          0          0          0

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001028  JP020012          754          0          0          0        754          0
 --------------------------------------------------------------------------------------
 Totals           1          754          0          0          0        754          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001014  AU020003          868          0        868          0          0         10
 SU001028  JP020009          624          0          0        624          0          2
 SU001042  NZ020003          728        728          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           3         2220        728        868        624          0         12

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001007  JP020003          745        745          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           1          745        745          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     6         4789       2543        868        624        754         12


    0.2 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
