; Module 1 of 3: the reset vector and the main loop.
        processor KH721T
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
        lcall   lookup
        pagesel far
        lcall   far
        pagesel start
        goto    start
        end
