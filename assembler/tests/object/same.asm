; One program for both roads: absolute (ORG places the code) and object mode (ORG
; opens absolute sections), so the linked image must equal the absolute one.
        processor km3696a
        org     0
        goto    start
        org     4
start   movlw   0x12
        call    sub
        goto    start
sub     return
        end
