; A script calling a script: add_up(argument0) * 2.
.args 1
    push.v self.argument0
    call.i add_up 1
    push.i.i 2
    mul.i.v
    ret.v
