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
        end
