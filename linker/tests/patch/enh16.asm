	processor KE2564L
vars	udata 0x100
var	res 1
rst	code 0
start	call sub
	banksel var
	bra start
	bz start
subcode	code 0x1234
sub	return
	end
