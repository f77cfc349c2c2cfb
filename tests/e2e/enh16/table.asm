; Module 2 of 3: the table, read with the table pointer.
        processor KE2564L
        radix   dec
TBLPTRU equ     0xFF8
TBLPTRH equ     0xFF7
TBLPTRL equ     0xFF6
TABLAT  equ     0xFF5
        global  lookup
tables  code    0x200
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
        end
