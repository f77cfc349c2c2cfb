; Three nested endless loops: each stops at its iteration limit, 256^3 times over.
        processor mid14
        while 1
        while 1
        while 1
        nop             ; the budget runs out here
        endw
        endw
        endw
        end
