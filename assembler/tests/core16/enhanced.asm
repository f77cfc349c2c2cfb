; Edge cases of the enhanced encoders without the extended set.
	processor KE2276L	; access bank limit 0x5F, 24K bytes of program memory
	goto	0x1234		; => EF1A F009
	goto	0x1235		; => EF1A F009 ! Warning[226] Destination address must be word aligned
	call	0x1234,1	; => ED1A F009
	call	fwd		; => EC35 F000
	bra	$		; => D7FF
	rcall	$+0x800		; => DBFF
	bra	$-0x800		; => D3FF ! Error[126] Argument out of range (FBFF not between FC00 and 03FF)
	bz	$+0x100		; => E07F
	bnc	$+0x12C		; => E315 ! Error[126] Argument out of range (0095 not between FF80 and 007F)
	bn	$+3		; => E600 ! Warning[226] Destination address must be word aligned
	addwf	0x20		; => 2620
	addwf	0x60		; => 2760
	addwf	0xF80,W		; => 2480
	addwf	0x20,1,1	; => 2720
	addwf	0x20,F,0	; => 2620
	bsf	0x20,7,1	; => 8F20
	bsf	0x20		; => 8020 ! Error[128] Missing argument(s)
	clrf	0x70		; => 6B70
	movwf	0xFFF		; => 6EFF
	movff	0x123,0x456	; => C123 F456
	movff	0x123,0xFFD	; => C123 FFFD ! Error[172] PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF or MOVSF
	movff	0x123,0xFF9	; => C123 FFF9 ! Error[172] PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF or MOVSF
	movff	0x123		; => C123 F000 ! Error[128] Missing argument(s)
	movff	0x1000,0xFFC	; => C000 FFFC ! Message[302] Register in operand not in bank 0.  Ensure that bank bits are correct.
	movlb	0xF		; => 010F
	tblrd	*		; => 0008
	tblrd	*+		; => 0009
	tblrd	*-		; => 000A
	tblwt	+*		; => 000F
	tblwt	+		; => 000C ! Error[124] Illegal argument (+)
	retfie	1		; => 0011
	return			; => 0012
	lfsr	2,0xABC		; => EE2A F0BC
	lfsr	3,0x123		; => EE31 F023 ! Error[126] Argument out of range (0003 not between 0000 and 0002)
	lfsr	0,0x1000	; => EE00 F000 ! Error[126] Argument out of range (1000 not between 0000 and 0FFF)
	scnstart_lfsr 1,.code	; => EE10 F000 ! Error[147] Instruction/operation not allowed when generating an object file (SCNSTART_LFSR)
	scnend_lfsr 1,.code	; => EE10 F000 ! Error[147] Instruction/operation not allowed when generating an object file (SCNEND_LFSR)
	movff	0x123,late	; => C123 FFFD ! Error[172] PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF or MOVSF
fwd	nop			; => 0000
late	equ	0xFFD
	end
