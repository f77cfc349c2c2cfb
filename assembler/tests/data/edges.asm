        processor mid14
rec     macro   n
        if      n > 0
        rec     n-1
        endif
v#v(n)  equ     n
        endm
        rec     2
deep    macro
        deep
        endm
        deep
#define SELF SELF+1
s       equ     SELF
cnt     =       8
cnt     <<=     -1
cnt2    =       3
cnt2    /=      0
cnt3    =       -7
cnt3    %=      2
cnt4    =       0x80000000
cnt4    /=      -1
        end
