; The libraries through the global object's functions, read by name and
; called as values: callee on top, its this below it, then the arguments,
; the first nearest.

; parseInt("ff", 16)
    push.s "parsed "
    conv.s.v
    push.i.i 16
    conv.i.v
    push.s "ff"
    conv.s.v
    push.s "Math"
    conv.s.v
    call.i variable_global_get 1
    push.s "parseInt"
    conv.s.v
    call.i variable_global_get 1
    call.v 2
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v

; parseFloat("3.25 and more")
    push.s "float "
    conv.s.v
    push.s "3.25 and more"
    conv.s.v
    push.s "Math"
    conv.s.v
    call.i variable_global_get 1
    push.s "parseFloat"
    conv.s.v
    call.i variable_global_get 1
    call.v 1
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v

; String(Array(4, 5, 6)): an array made by the constructor, as text
    push.i.i 6
    conv.i.v
    push.i.i 5
    conv.i.v
    push.i.i 4
    conv.i.v
    push.s "Math"
    conv.s.v
    call.i variable_global_get 1
    push.s "Array"
    conv.s.v
    call.i variable_global_get 1
    call.v 3
    pop.v.v global.made
    push.s "joined "
    conv.s.v
    push.v global.made
    push.s "Math"
    conv.s.v
    call.i variable_global_get 1
    push.s "String"
    conv.s.v
    call.i variable_global_get 1
    call.v 1
    add.v.v
    call.i show_debug_message 1
    popz.v

; Number("0x1F") and isNaN("x")
    push.s "number "
    conv.s.v
    push.s "0x1F"
    conv.s.v
    push.s "Math"
    conv.s.v
    call.i variable_global_get 1
    push.s "Number"
    conv.s.v
    call.i variable_global_get 1
    call.v 1
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v
    push.s "not a number "
    conv.s.v
    push.s "x"
    conv.s.v
    push.s "Math"
    conv.s.v
    call.i variable_global_get 1
    push.s "isNaN"
    conv.s.v
    call.i variable_global_get 1
    call.v 1
    call.i string 1
    add.v.v
    call.i show_debug_message 1
    popz.v

; typeof of a library object, a function and an array
    push.s "kinds "
    conv.s.v
    push.s "Math"
    conv.s.v
    call.i variable_global_get 1
    call.i @@typeof@@ 1
    add.v.v
    push.s " "
    conv.s.v
    add.v.v
    push.s "parseInt"
    conv.s.v
    call.i variable_global_get 1
    call.i @@typeof@@ 1
    add.v.v
    push.s " "
    conv.s.v
    add.v.v
    push.v global.made
    call.i @@typeof@@ 1
    add.v.v
    call.i show_debug_message 1
    popz.v
