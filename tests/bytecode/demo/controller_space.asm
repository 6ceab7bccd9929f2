; Space: a step sound, then the next room, or the end past the last one.
    push.s "space"
    conv.s.v
    call.i game_note 1
    popz.v
    push.i.i 2
    conv.i.v
    call.i audio_group_is_loaded 1
    conv.v.b
    bf quiet
    push.i.i 0
    conv.i.v
    push.i.i 10
    conv.i.v
    push.i.i 2
    conv.i.v
    call.i audio_play_sound 3
    popz.v
quiet:
    push.v self.room
    call.i room_next 1
    pop.v.v local.next
    push.v local.next
    push.i.i 0
    set.i.v ge
    bf last
    push.v local.next
    call.i room_goto 1
    popz.v
    exit.i
last:
    call.i game_end 0
    popz.v
