; No condition at all: the nesting limit ends each branch, the fan-out goes on.
        processor mid14
grow    macro
        grow
        grow
        grow            ; the budget runs out here
        endm
        grow
        end
