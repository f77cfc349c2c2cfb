; Edge cases of the enhanced encoders with the extended set on (/y+).
	processor KE2276L
	addwf	0x20		; => 2720
	addwf	0x60		; => 2760
	addwf	0xF80		; => 2680
	addwf	0x20,1,0	; => 2620 ! Error[171] Address specified is not in access ram range of [0x60, 0xFF]
	addwf	0x60,1,0	; => 2660
	addwf	[5],1		; => 2605
	addwf	[5,1		; => 2605 ! Error[167] Right bracket missing from offset operand
	addwf	5],1		; => 2605 ! Error[166] Left bracket missing from offset operand
	addwf	[0x70],1	; => 2670 ! Error[126] Argument out of range (0070 not between 0000 and 005F)
	addwf	[5],1,0		; => 2605 ! Error[169] Access bit cannot be specified with indexed mode
	clrf	[0x5F]		; => 6A5F
	btg	[3],2		; => 7403
	movsf	[3],0x123	; => EB03 F123
	movsf	[0x7F],0xFFC	; => EB7F FFFC
	movsf	3,0x123		; => EB03 F123 ! Error[168] Square brackets required around offset operand
	movsf	[3],0xFFD	; => EB03 FFFD ! Error[172] PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF or MOVSF
	movsf	[3]		; => EB03 F000 ! Error[128] Missing argument(s)
	movsf	[.128],0x10	; => EB00 F010 ! Error[126] Argument out of range (0080 not between 0000 and 007F)
	movss	[1],[2]		; => EB81 F002
	movss	[1]		; => EB81 F000 ! Error[128] Missing argument(s)
	movss	[1],[2],[3]	; => EB81 F002 ! Error[108] Illegal character (,)
	movss	fwd,[2]		; => EBD8 F002 ! Error[168] Square brackets required around offset operand
	addfsr	2,0x3F		; => E8BF
	subfsr	3,1		; => E9C1 ! Error[126] Argument out of range (0003 not between 0000 and 0002)
	subfsr	1		; => E940 ! Error[128] Missing argument(s)
	addulnk	0x40		; => E8C0 ! Error[126] Argument out of range (0040 not between 0000 and 003F)
	subulnk	5		; => E9C5
	pushl	0xFF		; => EAFF
	movfx	0x123		; => F123
	callw			; => 0014
	emulen			; => 0015
	emuldis			; => 0016
	movss	[1],[later]	; => EB81 F000 ! Error[126] Argument out of range (0080 not between 0000 and 007F)
fwd	nop			; => 0000
later	equ	.128
	end
