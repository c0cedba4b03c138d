 Lidar or altimetry        * TAMVOK SEARCH *   KEY:W_BOTH     2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for analog and digital data

  UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):
  lidar bathymetry
  altimeter/satellite bathymetry

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001007  NO020003          440          0          0          0        440          0
 SF001014  MX020006          539          0          0          0        539          0
 SF001021  CA020006          930          0          0          0        930          0
 SF001028  JP020012          754          0          0          0        754          0
 SF001035  MX020012          812          0          0          0        812          0
 SF001042  CA020012          450          0          0          0        450          0
 --------------------------------------------------------------------------------------
 Totals           6         3925          0          0          0       3925          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001007  GB020003          450          0          0        450          0          0
 SU001028  JP020009          624          0          0        624          0          2
 SU001049  NO020006          396          0          0        396          0          0
 --------------------------------------------------------------------------------------
 Totals           3         1470          0          0       1470          0          2

 --------------------------------------------------------------------------------------
 Grand Totals     9         5395          0          0       1470       3925          2


    0.2 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
