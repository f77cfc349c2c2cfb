        processor mid14
shared  equ     1
        include "twofiles.inc"
use2    equ     shared+2
        end
