	goto 0x68
	word2
	beyond
