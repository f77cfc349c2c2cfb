; The enhanced-core program in one absolute source: ORG places every piece where
; the object-mode modules put their absolute sections.
        processor KE2564L
        radix   dec
TBLPTRU equ     0xFF8
TBLPTRH equ     0xFF7
TBLPTRL equ     0xFF6
TABLAT  equ     0xFF5
count   equ     0x100
        org     0
        goto    start
        org     0x20
start
        banksel count
        clrf    count, 1
        movlw   2
        call    lookup
        call    far
        bra     start
        org     0x200
lookup  movlw   upper table
        movwf   TBLPTRU, 0
        movlw   high table
        movwf   TBLPTRH, 0
        movlw   low table
        movwf   TBLPTRL, 0
        tblrd*+
        movf    TABLAT, w, 0
        return
table   db      "abc", 0x10, 0x20
        dw      0x1234, 0x0FFF
        org     0x4000
far
        banksel count
        incf    count, f, 1
        call    lookup
        return
        end
