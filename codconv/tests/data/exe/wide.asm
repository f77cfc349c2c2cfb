	halt
	push
