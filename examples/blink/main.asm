; Example project for the KM535T (14-bit core, two code pages, four data banks).
; main.asm: reset vector and the main loop. It reads a pattern from the table
; module, counts it in a banked variable and calls the delay routine, which the
; demo takes from a library, on the far code page.
        processor KM535T
        radix   dec

        extern  pattern, delay, shown

STATUS  equ     0x03
PORTB   equ     0x06
TRISB   equ     0x86

vars    udata
step    res     1

reset   code    0
        pagesel start
        goto    start

main    code
start
        banksel TRISB
        clrf    TRISB
        banksel step
        clrf    step
again   movf    step, w
        pagesel pattern
        call    pattern
        banksel PORTB
        movwf   PORTB
        banksel shown
        incf    shown, f
        pagesel delay
        call    delay
        pagesel again
        banksel step
        incf    step, f
        movlw   8
        subwf   step, w
        btfsc   STATUS, 2
        clrf    step
        goto    again

        global  step
        end
