; A 14-bit module with three sections: names of 7 and 9 characters, a
; relocatable and an absolute code section, and uninitialised data.
        processor km3696a
        extern  ext
program code
start   call    ext             ; relocation type 1 against ext
        goto    start           ; relocation type 2 against start
        nop
        global  start           ; the label's entry becomes external in place
variables udata
count   res     2
vectors code    4
        goto    start
        end
