	processor KB225T
vars	udata 0x30
var	res 1
rst	code 0
	banksel var
	clrf var
	pagesel sub
	call sub
loop	goto loop
subcode	code 0x210
sub	retlw 0
	end
