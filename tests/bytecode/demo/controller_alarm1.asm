; Waits, frame by frame, for the effects to load, then greets with a chime.
    push.i.i 2
    conv.i.v
    call.i audio_group_is_loaded 1
    conv.v.b
    bf wait
    push.i.i 0
    conv.i.v
    push.i.i 10
    conv.i.v
    push.i.i 1
    conv.i.v
    call.i audio_play_sound 3
    popz.v
    exit.i
wait:
    push.i.i 1
    conv.i.v
    push.i.i 1
    pop.v.v self.alarm[]
