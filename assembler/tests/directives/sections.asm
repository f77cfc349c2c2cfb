; Section directives in object mode: default names, flags, absolute addresses,
; placeholders of bank and page words with their relocations, data in code.
	processor mid14
	extern ext1, ext2
	udata_shr
u1	res 2
	udata
u2	res 1
data1	idata
i1	db 1, 2, "ab"
i2	dw 0x1234
	udata_ovr
o1	res 4
	udata_acs 0x40
a1	res 1
	access_ovr
	code 0x100
	banksel u2
	pagesel ext1
	pageselw ext1
	bankisel u2
	dw ext2
	db ext2, 1
	fill ext1, 2
	res 2
	org 0x200
lab	nop
	global lab
	end
