 Classification codes      * TAMVOK SEARCH *   KEY:W_CLASS    2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

   DATA CLASSIFICATION/DISTRIBUTION CODES:
     Classification: U - Unclassified
                     C - Confidential
        Compartment: D - Dept. of Defense Only

   METADATA CLASSIFICATION/DISTRIBUTION CODES:
     Classification: U - Unclassified

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                NAV SURFACE             

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SF001014  MX020006          539          0          0          0        539          0
 --------------------------------------------------------------------------------------
 Totals           1          539          0          0          0        539          0

                                SURVEYS                 

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 SU001035  US020006          484          0        484          0          0          0
 SU001042  NZ020003          728        728          0          0          0          0
 SU001056  CL020006          840        840          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           3         2052       1568        484          0          0          0

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001014  MX020003          968        968          0          0          0          0
 TR001056  FJ020006          672        672          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           2         1640       1640          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     6         4231       3208        484          0        539          0


    0.2 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
