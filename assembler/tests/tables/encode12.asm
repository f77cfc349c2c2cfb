; Edge cases of the 12-bit encoders. On each checked line, after "=>": the words
; the listing shows; after each "!": one diagnostic of the line, as the error file
; words it. Every diagnostic of the file must be annotated.
	processor KB189		; 1024 words in two pages, 32 registers
	call	0x1F0		; => 09F0 ! Error[120] Call or jump not allowed at this address (must be in low half of page)
	call	0xFF		; => 09FF
	call	0x210		; => 0910 ! Message[306] Crossing page boundary -- ensure page bits are set.
	goto	0x210		; => 0A10 ! Message[306] Crossing page boundary -- ensure page bits are set.
	goto	0x1FF		; => 0BFF
	goto	0x400		; => 0A00 ! Error[126] Argument out of range (0400 not between 0000 and 03FF)
	tris	5		; => 0005
	tris	9		; => 0009
	tris	4		; => 0004 ! Error[126] Argument out of range (0004 not between 0005 and 0009)
	tris	0x10		; => 0000 ! Error[126] Argument out of range (0010 not between 0005 and 0009)
	addwf	5		; => 01E5 ! Message[305] Using default destination of 1 (file).
	addwf	5,W		; => 01C5
	addwf	5,f		; => 01E5
	addwf	5,2		; => 01C5 ! Warning[202] Argument out of range.  Least significant bits used.
	movlw	0x1FF		; => 0CFF ! Warning[202] Argument out of range.  Least significant bits used.
	movlw	-1		; => 0CFF
	movlw	-D'255'		; => 0C01
	movlw	-D'256'		; => 0C00 ! Warning[202] Argument out of range.  Least significant bits used.
	movlw	#0x12		; => 0C12
	movwf	0x1F		; => 003F
	movwf	0x25		; => 0025 ! Message[302] Register in operand not in bank 0.  Ensure that bank bits are correct.
	bsf	0x1F,7		; => 05FF
	bsf	0x1F,8		; => 051F ! Warning[202] Argument out of range.  Least significant bits used.
	bcf	5,		; => 0405 ! Error[128] Missing argument(s)
	option			; => 0002
	clrw			; => 0040
	return			; => 0800 ! Warning[227] Substituting RETLW 0 for RETURN pseudo-op
	halt			; => 0001
	movfw	0x10		; => 0210
	tstf	0x10		; => 0230
	negf	0x10,W		; => 0270 0290
	negf	0x10		; => 0270 02B0 ! Message[305] Using default destination of 1 (file).
	addcf	0x10,F		; => 0603 02B0
	subdcf	0x10,W		; => 0623 00D0
	b	0x20		; => 0A20
	bz	0x20		; => 0643 0A20
	bnc	0x20		; => 0703 0A20
	skpz			; => 0743
	setdc			; => 0523
	lgoto	0x3FF		; => 05A3 04C3 0BFF ! Message[307] Setting page bits.
	lcall	0x2FF		; => 05A3 04C3 09FF ! Message[307] Setting page bits.
	lcall	0x300		; => 05A3 04C3 0900 ! Message[307] Setting page bits. ! Error[120] Call or jump not allowed at this address (must be in low half of page)
	lgoto	0x800		; => 04A3 04C3 0A00 ! Error[126] Argument out of range (0800 not between 0000 and 03FF) ! Message[307] Setting page bits.
	processor KB132		; ! Warning[223] Redefining processor.
	lgoto	0x10		; => 04A3 04C3 0A10 ! Message[307] Setting page bits.
	end
