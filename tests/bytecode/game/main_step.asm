; One frame is enough: the game ends on the first step.
    push.s "step"
    conv.s.v
    call.i show_debug_message 1
    popz.v
    call.i game_end 0
    popz.v
