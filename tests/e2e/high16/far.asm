; Module 3 of 3 (linked from a library): code on the second page, the banked
; counter and an initialised-data section.
        processor KH721T
        radix   dec
        extern  lookup
        global  far, count
vars    udata   0x220
count   res     1
init    idata
greet   db      0x48, 0x49, 0
far2    code    0x2000
far
        banksel count
        incf    count, f
        pagesel lookup
        lcall   lookup
        return
        end
