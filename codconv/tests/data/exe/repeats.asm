	bra $
	bra $
	goto 0x68
	word2
	goto 0x268
	word2
	movlw 0x12
	movlw 0x12
	dw 2
	dw 2
