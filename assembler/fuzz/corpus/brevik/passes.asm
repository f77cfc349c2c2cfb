        processor mid14
fwd     equ     later
later   equ     4
k       equ     5
k       equ     6
v       set     v+1
        errorlevel -311
h       equ     high 0x10000
        #define D1 7
dv      equ     D1
open    macro
        nop
