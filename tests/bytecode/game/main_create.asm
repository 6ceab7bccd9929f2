; Scripts, strings, with over every counter, an early way out of a with,
; the integer quotient and a builtin counting instances.
    push.s "sum "
    conv.s.v
    push.i.i 10
    conv.i.v
    call.i add_twice 1
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v

    push.i.i 0
    conv.i.v
    pop.v.v global.total
    push.i.i 1
    pushenv every_end
every:
    push.v self.hp
    push.i.i 5
    add.i.v
    pop.v.v self.hp
    push.v global.total
    push.v self.hp
    add.v.v
    pop.v.v global.total
every_end:
    popenv every
    push.s "total "
    conv.s.v
    push.v global.total
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v

    push.i.i 0
    conv.i.v
    pop.v.v global.seen
    push.i.i 1
    pushenv first_end
first:
    push.v global.seen
    push.i.i 1
    add.i.v
    pop.v.v global.seen
    popenv exit
    b after_first
first_end:
    popenv first
after_first:
    push.s "seen "
    conv.s.v
    push.v global.seen
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v

    push.s "quotient "
    conv.s.v
    push.i.i -7
    push.i.i 2
    rem.i.i
    conv.i.v
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v

    push.s "counters "
    conv.s.v
    push.i.i 1
    conv.i.v
    call.i instance_number 1
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v
