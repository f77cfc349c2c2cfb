; WHILE bodies: 100 lines, 101 lines, a body that never runs, and no ENDW.
	processor mid14
n	set 0
	while n < 1
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
	nop
n	set n + 1
	endw
m	set 0
	while m < 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
m	set m + 1
	endw
k	set 5
	while k < 5
k	set k + 1
	movlw k
	endw
	while k > 0
	retlw k
k	set k - 1
	.endw
	endw			; no open WHILE
	while 1
	nop
