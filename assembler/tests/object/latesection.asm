; Pass 2 opens a section that pass 1 skipped: the conditional depends on a
; constant defined after it. The run stops with a report instead of writing.
        processor mid14
first   code
        nop
        ifdef   later
second  code
        nop
        endif
later   equ     1
        end
