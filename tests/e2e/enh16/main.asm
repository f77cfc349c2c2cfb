; Module 1 of 3: the reset vector and the main loop.
        processor KE2564L
        radix   dec
        extern  lookup, far, count
rst     code    0
        goto    start
main    code    0x20
start
        banksel count
        clrf    count, 1
        movlw   2
        call    lookup
        call    far
        bra     start
        end
