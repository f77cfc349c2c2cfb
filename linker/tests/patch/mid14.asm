	processor KM535T
vars	udata 0x1A5
var	res 1
rst	code 0
	banksel var
	clrf var
	pagesel far
	call far
loop	goto loop
farcode	code 0x900
far	return
	end
