; Edge cases of the 14-bit encoders, annotated as in encode12.asm.
	processor KM3696A	; 8192 words in four pages, bank limit 0x7F, four banks
	clrw			; => 0103
	movwf	0x7F		; => 00FF
	movwf	0xA0		; => 00A0 ! Message[302] Register in operand not in bank 0.  Ensure that bank bits are correct.
	option			; => 0062 ! Warning[224] Use of this instruction is not recommended.
	tris	6		; => 0066 ! Warning[224] Use of this instruction is not recommended.
	tris	8		; => 0060 ! Warning[224] Use of this instruction is not recommended. ! Error[126] Argument out of range (0008 not between 0005 and 0007)
	goto	0x900		; => 2900 ! Message[306] Crossing page boundary -- ensure page bits are set.
	call	0x7FF		; => 27FF
	goto	0x2000		; => 2800 ! Error[126] Argument out of range (2000 not between 0000 and 1FFF)
	return			; => 0008
	retfie			; => 0009
	retlw	0x1FF		; => 34FF ! Warning[202] Argument out of range.  Least significant bits used.
	sublw	0		; => 3C00
	addwf	0x20		; => 07A0 ! Message[305] Using default destination of 1 (file).
	movf	0x20,2		; => 0820 ! Warning[202] Argument out of range.  Least significant bits used.
	bsf	0x20		; => 1420 ! Error[128] Missing argument(s)
	btfss	0x7F,7		; => 1FFF
	halt			; => 0061
	setlat	3		; => 000F
	setlat	4		; => 000C ! Warning[202] Argument out of range.  Least significant bits used.
	negf	0x20,F		; => 09A0 0AA0
	tstf	0x20		; => 08A0
	movfw	0x20		; => 0820
	addcf	0x20,W		; => 1803 0A20
	bnz	0x10		; => 1D03 2810
	bdc	0x10		; => 1883 2810
	b	0x810		; => 2810 ! Message[306] Crossing page boundary -- ensure page bits are set.
	clrc			; => 1003
	skpnc			; => 1803
	lgoto	0x1A00		; => 158A 160A 2A00 ! Message[307] Setting page bits.
	lcall	0		; => 118A 120A 2000 ! Message[307] Setting page bits.
	end
