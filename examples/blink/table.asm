; table.asm: the light pattern as a computed-jump table of RETLW words, and
; an initialised counter that the start-up code copies to RAM.
        processor KM535T
        radix   dec

PCL     equ     0x02
PCLATH  equ     0x0A

        global  pattern, shown

table   code
pattern movwf   0x70            ; index in shared RAM across the PCLATH load
        movlw   high patterns
        movwf   PCLATH
        movf    0x70, w
        addlw   low patterns
        btfsc   0x03, 0
        incf    PCLATH, f
        movwf   PCL
patterns dt     0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80

counts  idata
shown   db      0
        end
