; Module 2 of 3: the computed-jump table.
        processor KB198L
        radix   dec
PCL     equ     0x02
        global  lookup
tables  code    0x80
lookup  addwf   PCL, f
table   dt      "abc", 0x10, 0x20
        end
