        processor mid14
#define N 3
#define TWICE(x) x+x
store   macro   value, name
        local   done
done
name    equ     value
        endm
        store   1, one
        store   N, three
lab#v(2+3) equ  TWICE(N)
        store   1
        store   1, 2, 3
i       set     0
        while   i < 2
v#v(i)  equ     i + 1   ; the comment keeps its column
i       set     i + 1
        endw
b#v(1<<1E) equ  1       ; a longer name takes a blank from before the comment
        end
