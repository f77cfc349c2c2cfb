; Processor selection after /pKB132 on the command line, annotated as in encode12.asm.
	processor kb132		; the selected name: no warning
	processor B13		; a part of it: no warning
	processor KM334		; ! Warning[215] Processor superseded by command line.  Verify processor symbol.
	clrw			; => 0040
	end
