 Gulf of Mexico polygon    * TAMVOK SEARCH *   KEY:T_POLY     2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  POLYGON AREA(S):

    27.500 -93.500
    27.500 -90.000
    25.050 -89.500
    24.500 -92.000


   *****************************************


                      Geophysical Data Summary in nautical miles

                          DUNMERE EARTH OBS       
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
EW9901        141      141      126      141        0        0       172
------------------------------------------------------------------------
       1      141      141      126      141        0        0       172

                          GREYWATER OCEANOGR INST 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
KN1001         53       53       53       53        0        0       140
OC9401        324      324      324      324      158        0       212
------------------------------------------------------------------------
       2      378      378      378      378      158        0       352

------------------------------------------------------------------------
       3      518      518      503      518      158        0       524


    0.1 Megabytes needed to store standard MGD77 data from this SEARCH
