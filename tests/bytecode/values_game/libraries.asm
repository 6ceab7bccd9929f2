; The libraries' methods reached from bytecode: a property read on the
; object below it (-9) gives the method, a call of the value runs it with
; that object as this. Each result goes to check with the text it must have.

; Math.floor(3.7)
    push.s "3"
    conv.s.v
    push.d 3.7
    conv.d.v
    push.v global.Math
    dup.v 0
    push.v -9.floor
    call.v 1
    call.i check 2
    popz.v

; Math.floor through the global scope chain, -2.5 rounding down
    push.s "-3"
    conv.s.v
    push.d -2.5
    conv.d.v
    push.v -11.Math
    dup.v 0
    push.v -9.floor
    call.v 1
    call.i check 2
    popz.v

; JSON.parse('{"a":[1,2,{"b":"x"}]}').a[2].b: the key of an element read
; lies below its container
    push.s "x"
    conv.s.v
    push.i.i 2
    conv.i.v
    push.s "{\"a\":[1,2,{\"b\":\"x\"}]}"
    conv.s.v
    push.v global.JSON
    dup.v 0
    push.v -9.parse
    call.v 1
    push.v -9.a
    push.v -10.element
    push.v -9.b
    call.i check 2
    popz.v

; "abc".indexOf("c"): a string's methods through its wrapper
    push.s "2"
    conv.s.v
    push.s "c"
    conv.s.v
    push.s "abc"
    conv.s.v
    dup.v 0
    push.v -9.indexOf
    call.v 1
    call.i check 2
    popz.v

; "abc".length
    push.s "3"
    conv.s.v
    push.s "abc"
    conv.s.v
    push.v -9.length
    call.i check 2
    popz.v

; [1, 2, 3].map(twice).join("-"): a script as the callback, found by name
; through the global scope chain
    push.i.i 3
    conv.i.v
    push.i.i 2
    conv.i.v
    push.i.i 1
    conv.i.v
    call.i @@NewArray@@ 3
    pop.v.v global.list
    push.v -11.twice
    push.v global.list
    dup.v 0
    push.v -9.map
    call.v 1
    pop.v.v global.mapped
    push.s "2-4-6"
    conv.s.v
    push.s "-"
    conv.s.v
    push.v global.mapped
    dup.v 0
    push.v -9.join
    call.v 1
    call.i check 2
    popz.v

; the source array is unchanged: its element 1 read by key
    push.s "2"
    conv.s.v
    push.i.i 1
    conv.i.v
    push.v global.list
    push.v -10.element
    call.i check 2
    popz.v

; element and property writes: list[1] = "q", list.extra = 7
    push.s "q"
    conv.s.v
    push.i.i 1
    conv.i.v
    push.v global.list
    pop.v.v -10.element
    push.i.i 7
    conv.i.v
    push.v global.list
    pop.v.v -9.extra
    push.s "1,q,3"
    conv.s.v
    push.s ","
    conv.s.v
    push.v global.list
    dup.v 0
    push.v -9.join
    call.v 1
    call.i check 2
    popz.v
    push.s "7"
    conv.s.v
    push.v global.list
    push.v -9.extra
    call.i check 2
    popz.v

; delete list.extra, then it reads as undefined
    push.s "1"
    conv.s.v
    push.v global.list
    pop.v.~ -9.extra
    call.i check 2
    popz.v
    push.s "undefined"
    conv.s.v
    push.v global.list
    push.v -9.extra
    call.i @@typeof@@ 1
    call.i check 2
    popz.v

; RegExp("(a)(x)?").exec("za"): the whole match, a group, an unmatched
; group and the byte offset
    push.s "(a)(x)?"
    conv.s.v
    push.v global.Math
    push.v global.RegExp
    call.v 1
    pop.v.v global.pattern
    push.s "za"
    conv.s.v
    push.v global.pattern
    dup.v 0
    push.v -9.exec
    call.v 1
    pop.v.v global.found
    push.s "a,a,"
    conv.s.v
    push.s ","
    conv.s.v
    push.v global.found
    dup.v 0
    push.v -9.join
    call.v 1
    call.i check 2
    popz.v
    push.s "1"
    conv.s.v
    push.v global.found
    push.v -9.index
    call.i check 2
    popz.v
    push.s "undefined"
    conv.s.v
    push.i.i 2
    conv.i.v
    push.v global.found
    push.v -10.element
    call.i @@typeof@@ 1
    call.i check 2
    popz.v

; the offset counts the bytes of a two-byte character before the match
    push.s "2"
    conv.s.v
    push.s "éa"
    conv.s.v
    push.v global.pattern
    dup.v 0
    push.v -9.exec
    call.v 1
    push.v -9.index
    call.i check 2
    popz.v

; with over an object: its body runs once with the object as self
    call.i @@NewObject@@ 0
    pop.v.v global.made
    push.v global.made
    pushenv with_end object
    push.i.i 5
    conv.i.v
    pop.v.v self.extra
    push.s "1"
    conv.s.v
    call.i @@This@@ 0
    push.v global.made
    set.v.v eq
    conv.b.v
    call.i check 2
    popz.v
with_end:
    popenv with_end
    push.s "5"
    conv.s.v
    push.v global.made
    push.v -9.extra
    call.i check 2
    popz.v

; a global stored through the global scope chain reads back by name
    push.s "11"
    conv.s.v
    pop.v.v -11.counter
    push.s "11"
    conv.s.v
    push.v global.counter
    call.i check 2
    popz.v

; a builder-made function reads and writes the locals of the event that
; made it through its closure scope (-12)
    push.i.i 40
    conv.i.v
    pop.v.v local.seed
    push.i 100002
    conv.i.v
    call.i @@script_ref@@ 1
    pop.v.v global.adder_fn
    push.s "42"
    conv.s.v
    push.i.i 2
    conv.i.v
    call.i @@GlobalScope@@ 0
    push.v global.adder_fn
    call.v 1
    call.i check 2
    popz.v
    push.s "42"
    conv.s.v
    push.v local.seed
    call.i check 2
    popz.v

; a declaration leaves the local undefined; a local a store made cannot be deleted
    push.i.i 5
    conv.i.v
    pop.v.v local.fresh
    pop.v.u -12.fresh
    push.s "undefined"
    conv.s.v
    push.v local.fresh
    call.i @@typeof@@ 1
    call.i check 2
    popz.v
    push.i.i 5
    conv.i.v
    pop.v.v local.fresh
    push.s "0"
    conv.s.v
    pop.v.~ -12.fresh
    call.i check 2
    popz.v

; a game-wide builtin variable and a builtin function through the library
; object, found by name along the global scope chain
    push.s "30"
    conv.s.v
    push.v -11.room_speed
    call.i check 2
    popz.v
    push.s "said through the library"
    conv.s.v
    call.i @@GlobalScope@@ 0
    push.v -11.show_debug_message
    call.v 1
    popz.v

; the runner's own arrays answer element reads and writes by key
    push.i.i 9
    conv.i.v
    push.i.i 8
    conv.i.v
    call.i @@NewTSLArray@@ 2
    pop.v.v global.plain_list
    push.s "z"
    conv.s.v
    push.i.i 1
    conv.i.v
    push.v global.plain_list
    pop.v.v -10.element
    push.s "8 z"
    conv.s.v
    push.i.i 0
    conv.i.v
    push.v global.plain_list
    push.v -10.element
    call.i string 1
    push.s " "
    conv.s.v
    add.v.v
    push.i.i 1
    conv.i.v
    push.v global.plain_list
    push.v -10.element
    add.v.v
    call.i check 2
    popz.v

; a read-only property keeps its value when written, without an error
    push.s "1"
    conv.s.v
    push.i.i 3
    conv.i.v
    push.v global.Math
    pop.v.v -9.PI
    push.v global.Math
    push.v -9.PI
    push.d 3.141592653589793
    conv.d.v
    set.v.v eq
    conv.b.v
    call.i check 2
    popz.v

; an array object's length through its hooks
    push.s "3"
    conv.s.v
    push.v global.list
    push.v -9.length
    call.i check 2
    popz.v

; deletes along the global scope chain: a variable the scripts made goes,
; a global value of the libraries stays
    push.s "1"
    conv.s.v
    pop.v.~ -11.counter
    call.i check 2
    popz.v
    push.s "0"
    conv.s.v
    pop.v.~ -11.NaN
    call.i check 2
    popz.v

    push.s "libraries done"
    conv.s.v
    call.i show_debug_message 1
    popz.v
