; The older 16-bit program in one absolute source: ORG places every piece where the
; object-mode modules put their absolute sections.
        processor KH721T
        radix   dec
PCL     equ     0x02
PCLATH  equ     0x03
count   equ     0x220
        org     0
        pagesel start
        goto    start
        org     0x10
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
        org     0x100
lookup  movwf   0x1A
        movlw   high table
        movwf   PCLATH
        movlw   1
        addwf   PCL, f
table   dt      "abc", 0x10, 0x20
        data    0x1234, 0x0FFF
        org     0x2000
far
        banksel count
        incf    count, f
        pagesel lookup
        lcall   lookup
        return
        end
