; A group has finished loading: the music loops from then on.
    push.i.i 1
    conv.i.v
    call.i audio_group_is_loaded 1
    conv.v.b
    bf done
    push.i.i 0
    conv.i.v
    call.i audio_is_playing 1
    conv.v.b
    bt done
    push.i.i 1
    conv.i.v
    push.i.i 100
    conv.i.v
    push.i.i 0
    conv.i.v
    call.i audio_play_sound 3
    popz.v
done:
