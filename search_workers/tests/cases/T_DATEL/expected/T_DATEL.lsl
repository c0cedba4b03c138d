 Pacific across 180        * TAMVOK SEARCH *   KEY:T_DATEL    2026/12/17

   DATABASE: Marine Trackline Geophysics Inventory           

  Searching for digital data only

  POLYGON AREA(S):

    33.000 176.500
    33.000-176.500
    28.000-176.500
    28.000 176.500


   *****************************************


                      Geophysical Data Summary in nautical miles

                          CORALHAVEN INST GEOPHYS 
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
KK6901         71        0        0        0       36        0       253
KK7501        114      114      114      114       58        0       138
KM0601        370      370      370      315      208        0       463
------------------------------------------------------------------------
       3      555      484      484      429      301        0       854

                          FARROW INST OCEANOGR    
Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs
------------------------------------------------------------------------
RR1001         14       14       14       14        0        0         9
------------------------------------------------------------------------
       1       14       14       14       14        0        0         9

------------------------------------------------------------------------
       4      568      497      497      443      301        0       863


    0.1 Megabytes needed to store standard MGD77 data from this SEARCH
