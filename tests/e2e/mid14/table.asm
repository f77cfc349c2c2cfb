; Module 2 of 3: the computed-jump table.
        processor KM535T
        radix   dec
PCL     equ     0x02
PCLATH  equ     0x0A
        global  lookup
tables  code    0x100
lookup  movwf   0x70
        movlw   high table
        movwf   PCLATH
        movf    0x70, w
        addwf   PCL, f
table   dt      "abc", 0x10, 0x20
        data    0x1234, 0x0FFF
        end
