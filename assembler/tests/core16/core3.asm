; The first older 16-bit core lacks the multiplier and MOVLR.
	processor KH700A
	mulwf	0x20		; => ! Warning[207] Found label after column 1. (mulwf) ! Error[108] Illegal character (0)
	mullw	1		; => ! Warning[207] Found label after column 1. (mullw) ! Error[108] Illegal character (1)
	movlr	1		; => ! Warning[207] Found label after column 1. (movlr) ! Error[108] Illegal character (1)
	movlb	1		; => B801
	end
