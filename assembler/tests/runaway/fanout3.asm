; A macro that calls itself three times per level: 3^16 expansions.
        processor mid14
fan     macro n
        if n > 0
        fan n-1
        fan n-1
        fan n-1
        endif           ; the budget runs out here
        endm
        fan 16
        end
