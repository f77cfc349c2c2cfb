; Processor selection, annotated as in encode12.asm.
	processor VaroKM334	; selects KM334 (the brand prefix is removed)
	processor km334		; ! Warning[223] Redefining processor.
	processor KB132		; ! Warning[223] Redefining processor. ! Error[130] Processor type previously defined
	processor NOSUCH	; ! Warning[223] Redefining processor. ! Error[132] Unknown processor (NOSUCH)
	processor Varo		; ! Warning[223] Redefining processor. ! Error[132] Unknown processor (Varo)
	processor KM3340000	; ! Warning[223] Redefining processor. ! Error[132] Unknown processor (KM3340000)
	clrw			; => 0103
	end
