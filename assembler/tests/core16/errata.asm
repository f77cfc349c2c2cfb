; LFSR on a device with the LFSR erratum draws two messages.
	processor KE2192A
	lfsr	1,0x10		; => EE10 F010 ! Message[314] LFSR instruction is not supported on some versions of the Orsby devices ! Message[315] Please refer to the Orsby Errata (DS00000) for more details.
	end
