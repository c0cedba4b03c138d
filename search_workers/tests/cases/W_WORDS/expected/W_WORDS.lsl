 Project, platform words   * TAMVOK SEARCH *   KEY:W_WORDS    2026/12/17

   DATABASE: Wyk Master Bathymetry Database                  

  Searching for digital data only

  INCLUDE Project Words in WYK04 Header:
   passage     
   hawke       

  INCLUDE Platform Words in WYK04 Header:
   vatukoro    
   rio         
   tosakaze    

   *****************************************


          Wyk Bathymetry Summary - Numbers of (complete) Survey points

                                TRACKLINES              

 WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features
 --------------------------------------------------------------------------------------
 TR001007  JP020003          745        745          0          0          0          0
 TR001021  MX020009         1075       1075          0          0          0          0
 TR001042  FJ020003          852        852          0          0          0          0
 TR001056  FJ020006          672        672          0          0          0          0
 TR001063  FJ020009         1197       1197          0          0          0          0
 --------------------------------------------------------------------------------------
 Totals           5         4541       4541          0          0          0          0

 --------------------------------------------------------------------------------------
 Grand Totals     5         4541       4541          0          0          0          0


    0.2 Megabytes needed to store ASCII HYD93 data from this SEARCH   
    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH
