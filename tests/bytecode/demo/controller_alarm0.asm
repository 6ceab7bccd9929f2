; A chime a few frames into each room, when the effects are there.
    push.s "alarm0"
    conv.s.v
    call.i game_note 1
    popz.v
    push.i.i 2
    conv.i.v
    call.i audio_group_is_loaded 1
    conv.v.b
    bf done
    push.i.i 0
    conv.i.v
    push.i.i 10
    conv.i.v
    push.i.i 1
    conv.i.v
    call.i audio_play_sound 3
    popz.v
done:
