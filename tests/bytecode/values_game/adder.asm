; adder(x): x plus the seed of the scope the function was made in, which
; then holds the sum.
.args 1
; Scripts also run once, without arguments, when the game starts.
    push.v self.argument_count
    push.i.i 0
    conv.i.v
    set.v.v eq
    bt skip
    push.v -12.seed
    push.v self.argument0
    add.v.v
    dup.v 0
    pop.v.v -12.seed
    ret.v
skip:
    push.i.i 0
    conv.i.v
    ret.v
