; Module 1 of 3: the reset vector and the main loop.
        processor KM535T
        radix   dec
        extern  lookup, far, count
rst     code    0
        pagesel start
        goto    start
main    code    0x10
start
        banksel count
        clrf    count
        movlw   2
        pagesel lookup
        call    lookup
        pagesel far
        call    far
        pagesel start
        goto    start
        end
