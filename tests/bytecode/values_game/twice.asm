; A callback: its first argument doubled.
.args 1
; Scripts also run once, without arguments, when the game starts.
    push.v self.argument_count
    push.i.i 0
    conv.i.v
    set.v.v eq
    bt skip
    push.v self.argument0
    push.i.i 2
    conv.i.v
    mul.v.v
    ret.v
skip:
    push.i.i 0
    conv.i.v
    ret.v
