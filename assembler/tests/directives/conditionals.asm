; Conditional assembly: nesting to the limit and one beyond, branches not taken,
; ELSE and ENDIF out of place, IFDEF of defines and of numbers.
	processor mid14
#define FLAG
	if 1
	if 2
	if 3
	if 4
	if 5
	if 6
	if 7
	if 8
	if 9
	if 10
	if 11
	if 12
	if 13
	if 14
	if 15
	if 16
	if 17			; one beyond the limit
deep	equ 16
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	if 0
	if undefined_symbol	; not evaluated
	nop
	else
skipped	equ 1
	endif
	else
taken	equ 2
	else			; a second ELSE
	endif
	ifdef FLAG
flagset	equ 3
	endif
	ifndef FLAG
flagclear	equ 4
	endif
	ifdef 12
#ifdef NOTDEFINED
nodef	equ 5
#else
yesdef	equ 6
#endif
.if 1
.else
.fi
	else
	endif 3
	if 1
	end
