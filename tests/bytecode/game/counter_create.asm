    push.v self.x
    push.d 10
    div.d.v
    pop.v.v self.hp
