; The sum of 0 .. argument0 - 1 in two locals.
.args 1
.line 1
    push.i.i 0
    conv.i.v
    pop.v.v local.sum
.line 2
    push.i.i 0
    conv.i.v
    pop.v.v local.i
top:
    push.v local.i
    push.v self.argument0
    set.v.v lt
    bf done
.line 3
    push.v local.sum
    push.v local.i
    add.v.v
    pop.v.v local.sum
.line 2
    push.v local.i
    push.i.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
.line 4
    push.v local.sum
    ret.v
