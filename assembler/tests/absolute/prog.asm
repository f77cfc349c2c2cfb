	processor KM3696A
	nop
	movlw 0x55
	goto 0
start	clrw
	end
