; Macro arguments put in place of their parameters, without a define.
        processor mid14
        radix   dec
a       equ     100
ab      equ     200
q       equ     300
put     macro   a, b
ra      set     a + a * 2       ; both uses replaced
rab     set     ab + b          ; "ab" is no parameter
        dt      "a", 'b'        ; quoted: as written
        endm
        put     10, 1
        put     a, 2            ; an argument that is the parameter's name
        put     4               ; too few: the parameters stand as written
pair    macro   p, q
rp      set     p               ; "q" is read again: 5
rq      set     q
        endm
        pair    q, 5
outer   macro   x
        put     x, x            ; one level down: substituted as read
rx      set     x
        endm
        outer   7
wide    macro   w
long    set     w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w
        endm
        wide    1
        wide    22              ; 183 characters
        wide    1000            ; past 200: cut
        end
