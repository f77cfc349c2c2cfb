; golden listing
start	movlw	0x12
	goto	0x68
	dw	0x0002, 0x0005
	include "inc.inc"
	nop
	list
	return	0
	end
