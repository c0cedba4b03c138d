 Wyk numbers               * TAMVOK SEARCH *   KEY:W_WYKNUM   2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  INCLUDE VASK IDS:
  tr001042
  SU001021
  DC001014
  SF001007
  ZZ000001

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                DIGITAL CHARTS          

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 DC001014  US020009          945        945          0          0          0         13
 --------------------------------------------------------------------------------------
 Totals           1          945        945          0          0          0         13

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001007  NO020003          440          0          0          0        440          0
 --------------------------------------------------------------------------------------
 Totals           1          440          0          0          0        440          0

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
 Grand Totals     4         2561       1797        324          0        440         20


    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
