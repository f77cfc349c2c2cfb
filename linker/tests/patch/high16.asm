	processor KH721T
vars	udata 0x220
var	res 1
rst	code 0
	banksel var
	call far
loop	goto loop
farcode	code 0x1100
far	return
	end
