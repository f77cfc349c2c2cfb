; The 12-bit program in one absolute source: ORG places every piece where the
; object-mode modules put their absolute sections.
        processor KB198L
        radix   dec
PCL     equ     0x02
count   equ     0x30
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
        org     0x80
lookup  addwf   PCL, f
table   dt      "abc", 0x10, 0x20
        org     0x200
far
        banksel count
        incf    count, f
        pagesel lookup
        call    lookup
        retlw   0
        end
