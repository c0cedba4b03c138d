 Two coverage types        * TAMVOK SEARCH *   KEY:W_COVER    2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  INCLUDE COVERAGE TYPES:
   SC   SOUNDINGS WITH 
   SU   SURVEYS        

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                SOUNDINGS WITH CONTOURS 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SC001007  GB020006         1200       1200          0          0          0          0
 SC001014  US020012          931        931          0          0          0          0
 SC001021  NZ020006         1070       1070          0          0          0          0
 SC001028  MX020018          575        575          0          0          0          0
 SC001035  US020015          513        513          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           5         4289       4289          0          0          0          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001007  GB020003          450          0          0        450          0          0
 SU001014  AU020003          868          0        868          0          0         10
 SU001021  CA020009          324          0        324          0          0          7
 SU001028  JP020009          624          0          0        624          0          2
 SU001035  US020006          484          0        484          0          0          0
 SU001042  NZ020003          728        728          0          0          0          0
 SU001049  NO020006          396          0          0        396          0          0
 SU001056  CL020006          840        840          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           8         4714       1568       1676       1470          0         19

 --------------------------------------------------------------------------------------
 Grand Totals    13         9003       5857       1676       1470          0         19


    0.3 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
