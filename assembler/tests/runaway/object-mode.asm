; The same runaway in a relocatable module.
        processor mid14
prog    code
        while 1
        while 1
        while 1
        addlw 1         ; the budget runs out here
        endw
        endw
        endw
        end
