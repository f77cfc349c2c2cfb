; Edge cases of the older 16-bit encoders, the expected words and diagnostics beside each line.
	processor KH721T	; second core, 16K words in two 8K pages, bank limit 0xFF
	org	0x100
	call	0x2000		; => E000 ! Error[126] Argument out of range (0x2000)
	goto	0x1FFF		; => DFFF
	call	fwd		; => E119
	movlr	3		; => BA30
	movlb	3		; => B803
	movlb	#.16		; => B800 ! Warning[202] Argument out of range.  Least significant bits used.
	movfp	0x20,5		; => 6520
	movpf	5,0x20		; => 4520
	movfp	0x20,.32	; => 6020 ! Message[302] Register in operand not in bank 0.  Ensure that bank bits are correct.
	movfp	0x20		; => 6020 ! Error[128] Missing argument(s)
	movpf	5		; => 4500 ! Error[128] Missing argument(s)
	tablrd	1,0,0x20	; => AA20
	tablwt	0,1,0xFF	; => ADFF
	tablrd	1,1		; => AB00 ! Error[128] Missing argument(s)
	tablrd	2,1,0x20	; => A920 ! Warning[202] Argument out of range.  Least significant bits used.
	tlrd	1,0x20		; => A220
	tlwt	0		; => A400 ! Error[128] Missing argument(s)
	lcall	0x1234		; => B734
	movwf	#0x20		; => 0120
	clrf	0x20		; => 2920 ! Message[305] Using default destination of 1 (file).
	addwf	0x20,W		; => 0E20
	btg	0x20,7		; => 3F20
	mulwf	0x20		; => 3420
	mullw	0x1FF		; => BCFF ! Warning[202] Argument out of range.  Least significant bits used.
	halt			; => 0001
fwd	retfie			; => 0005
	end
