; ... and destroys itself on its second step.
    push.s "step"
    conv.s.v
    call.i game_note 1
    popz.v
    push.v self.steps
    push.i.i 1
    add.i.v
    pop.v.v self.steps
    push.v self.steps
    push.i.i 2
    set.i.v ge
    bf done
    call.i instance_destroy 0
    popz.v
done:
