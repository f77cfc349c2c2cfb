        processor mid14
cnt set 0
        while cnt < 3
cnt += 1
#define F(x) x#v(cnt)
F(lab) equ HIGH (cnt << -1) / 0
        endw
        if 1
        else
        endif
        end
