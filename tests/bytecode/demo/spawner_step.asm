; One mover a step, at the spawner's own place.
    push.s "step"
    conv.s.v
    call.i game_note 1
    popz.v
    push.i.i 2
    conv.i.v
    push.v self.y
    push.v self.x
    call.i instance_create 3
    popz.v
