 Survey ids                * TAMVOK SEARCH *   KEY:H_SURV     2026/12/17

   DATABASE: Zuv Hydrographic Surveys Inventory              

  Searching for analog and digital data

  INCLUDE SURVEY IDS:
   h6222   
   H-7485  
   H8007 A 
   H11499  
   FE-45   
   H-9325  
   H-4733  

   *****************************************


   Hydrographic Data Summary (numbers of points)

                 BOWISTEAD            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H06222             740          728           12
 ------------------------------------------------
        1           740          728           12

                 DAVINTRY             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H07485            1182         1173            9
 H09325             327          324            3
 ------------------------------------------------
        2          1509         1497           12

                 FAIRHOLME            
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H11499             535          528            7
 ------------------------------------------------
        1           535          528            7

                 HYDROMEL             
 Survey      Navigation    Soundings     Features
 ------------------------------------------------
 H04733A            313          304            9
 ------------------------------------------------
        1           313          304            9

 ------------------------------------------------
        5          3097         3057           40


    0.1 Megabytes needed to store standard HYD93 data from this SEARCH
    0.1 Megabytes needed to store binary HYD93 data from this SEARCH
