; Module 3 of 3 (linked from a library): code beyond the relative-branch range,
; the banked counter and an initialised-data section.
        processor KE2564L
        radix   dec
        extern  lookup
        global  far, count
vars    udata   0x100
count   res     1
init    idata
greet   db      0x48, 0x49, 0
far2    code    0x4000
far
        banksel count
        incf    count, f, 1
        call    lookup
        return
        end
