first.ssti
notes.txt
second.SSTI
