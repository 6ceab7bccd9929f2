; One frame is enough: the game ends on the first step. The child function
; is loaded with its parent and never called.
.child note_step shown args=1
    push.s "step"
shown:
    conv.s.v
    call.i show_debug_message 1
    popz.v
    call.i game_end 0
    popz.v
