; Module 2 of 3: the computed-jump table.
        processor KH721T
        radix   dec
PCL     equ     0x02
PCLATH  equ     0x03
        global  lookup
tables  code    0x100
lookup  movwf   0x1A
        movlw   high table
        movwf   PCLATH
        movlw   1
        addwf   PCL, f
table   dt      "abc", 0x10, 0x20
        data    0x1234, 0x0FFF
        end
