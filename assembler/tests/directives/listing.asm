; Listing, radix and message directives.
	title 'Listing directives'
	subtitle "second line"
	list p=mid14, r=dec, n=20, c=60
	processor mid14
	movlw 10			; decimal after LIST R=DEC
	list c=20			; width outside 28..255
	list n=5			; page length below 6
	list wrap=on
	list q=1
	list columns=100, b=4, x=off
	list st=off, mm=off
	list t=on
	list f=INHX8M, e=1, xref, free, fixed
	list w=1			; hides messages
	movwf 0xA0			; Message 302 suppressed
	errorlevel 0, -302		; messages back, but not 302
	movwf 0xA0
	errorlevel +302
	movwf 0xA0
	errorlevel 3
	errorlevel 1,
	radix oct
	movlw 17			; octal
	radix nonsense
	movlw 10			; hexadecimal
	space 2
	space -1
	space 100			; only the lines left on the page
	nolist
	movlw 0x55			; not listed
	list
	list n=0			; no more page breaks
	errorlevel 0
	messg "message text"
	error 'error text'
	error "mixed quotes'
	bcdirect a, "debug text"
	bcdirect , x
	bcdirect b
two	macro
	nop
	nop
	endm
	noexpand
	two
	expand
	two
	page
	end
