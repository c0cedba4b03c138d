 Multibeam and features    * TAMVOK SEARCH *   KEY:W_INCL     2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

   Searching for all data including Rejected Data

  INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):
  multibeam bathymetry
  hydrographic features

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001014  AU020003          868          0        868          0          0         10
 SU001021  CA020009          324          0        324          0          0          7
 --------------------------------------------------------------------------------------
 Totals           2         1192          0       1192          0          0         17

 --------------------------------------------------------------------------------------
 Grand Totals     2         1192          0       1192          0          0         17


    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
