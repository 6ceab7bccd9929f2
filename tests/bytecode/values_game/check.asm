; check(value, expected): the value's text must be the expected text;
; anything else is a failed test, which ends the run.
.args 2
; Scripts also run once, without arguments, when the game starts.
    push.v self.argument_count
    push.i.i 0
    conv.i.v
    set.v.v eq
    bt skip
    push.v self.argument0
    call.i string 1
    push.v self.argument1
    set.v.v eq
    bt right
    push.s "wrong: "
    conv.s.v
    push.v self.argument0
    call.i string 1
    add.v.v
    push.s " where "
    conv.s.v
    add.v.v
    push.v self.argument1
    add.v.v
    push.s " was expected"
    conv.s.v
    add.v.v
    call.i testFailed 1
    popz.v
right:
    push.s "right "
    conv.s.v
    push.v self.argument1
    add.v.v
    call.i show_debug_message 1
    popz.v
    push.i.i 0
    conv.i.v
    ret.v
skip:
    push.i.i 0
    conv.i.v
    ret.v
