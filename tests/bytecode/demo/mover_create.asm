; A mover drifts right.
    push.s "create"
    conv.s.v
    call.i game_note 1
    popz.v
    push.i.i 0
    conv.i.v
    pop.v.v self.steps
    push.i.i 2
    conv.i.v
    pop.v.v self.hspeed
