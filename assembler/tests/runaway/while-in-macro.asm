; An endless loop in every expansion of a fanning macro.
        processor mid14
spin    macro
        while 1         ; the budget runs out here
        endw
        spin
        spin
        endm
        spin
        end
