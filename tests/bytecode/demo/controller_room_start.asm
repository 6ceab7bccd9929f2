    push.s "room_start"
    conv.s.v
    call.i game_note 1
    popz.v
    push.i.i 4
    conv.i.v
    push.i.i 0
    pop.v.v self.alarm[]
