; The 14-bit program in one absolute source: ORG places every piece where the
; object-mode modules put their absolute sections.
        processor KM535T
        radix   dec
PCL     equ     0x02
PCLATH  equ     0x0A
count   equ     0x1A5
        org     0
        pagesel start
        goto    start
        org     0x10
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
        org     0x100
lookup  movwf   0x70
        movlw   high table
        movwf   PCLATH
        movf    0x70, w
        addwf   PCL, f
table   dt      "abc", 0x10, 0x20
        data    0x1234, 0x0FFF
        org     0x900
far
        banksel count
        incf    count, f
        pagesel lookup
        call    lookup
        return
        end
