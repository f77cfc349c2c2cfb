; The enhanced core in extended mode: CALL and LFSR take a second relocation
; entry for their second word; the generic processor gets the extended code.
        processor enh16
        extern  far
entry   code
        call    far             ; types 1 and 14
        lfsr    0, far          ; types 17 and 18
        movwf   far             ; types 10 and 22: one word
        end
