; delay.asm: a busy-wait loop, kept on the second code page. The demo puts
; this module in a library so the linker takes it from there.
        processor KM535T
        radix   dec

        global  delay

dvars   udata
outer   res     1
inner   res     1

slow    code
delay
        banksel outer
        movlw   50
        movwf   outer
d1      clrf    inner
d2      decfsz  inner, f
        goto    d2
        decfsz  outer, f
        goto    d1
        return
        end
