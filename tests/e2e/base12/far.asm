; Module 3 of 3 (linked from a library): code on the second page and the banked
; counter. The 12-bit core has no IDATA, so this family has no initialised data.
        processor KB198L
        radix   dec
        extern  lookup
        global  far, count
vars    udata   0x30
count   res     1
far2    code    0x200
far
        banksel count
        incf    count, f
        pagesel lookup
        call    lookup
        retlw   0
        end
