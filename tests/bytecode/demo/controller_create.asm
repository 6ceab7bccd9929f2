; The controller asks for the music and the effects; alarm 0 marks the room,
; alarm 1 waits for the effects.
    push.s "create"
    conv.s.v
    call.i game_note 1
    popz.v
    push.i.i 4
    conv.i.v
    push.i.i 0
    pop.v.v self.alarm[]
    push.i.i 1
    conv.i.v
    call.i audio_group_load 1
    popz.v
    push.i.i 2
    conv.i.v
    call.i audio_group_load 1
    popz.v
    push.i.i 1
    conv.i.v
    push.i.i 1
    pop.v.v self.alarm[]
