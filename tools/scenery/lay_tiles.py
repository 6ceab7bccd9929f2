#!/usr/bin/env python3
"""Lays the stage rooms' ground tiles into game/assets/rooms.json.

Each room's tile layers are rebuilt from the rules below with a fixed seed,
so running this again gives the same file. The tile sets' grids match their
pictures in game/assets/backgrounds/scenery.json. Everything else in the
file is kept as it stands.

    tools/scenery/lay_tiles.py game/assets/rooms.json
"""
import json
import random
import sys

# Tile sets: (width, height) of the picture and of one cell.
SETS = {
    "tile_st1": ((128, 128), (32, 32)),
    "tile_st2": ((384, 384), (96, 96)),
    "tile_st3_a": ((384, 384), (96, 96)),
    "tile_st3_b": ((256, 128), (64, 64)),
    "tile_st3_c": ((128, 128), (64, 64)),
    "tile_st4_a": ((128, 256), (64, 64)),
    "tile_st4_b": ((256, 128), (64, 64)),
    "tile_st5_a": ((256, 128), (64, 64)),
    "tile_st6": ((480, 256), (480, 64)),
    "tile_st7": ((256, 128), (64, 64)),
}

FIELD_WIDTH = 480


def cells(name):
    (w, h), (cw, ch) = SETS[name]
    return [(x, y) for y in range(0, h, ch) for x in range(0, w, cw)]


def tile(name, cell, x, y, depth):
    (_, (cw, ch)) = SETS[name]
    return {"background": name, "x": x, "y": y, "left": cell[0], "top": cell[1],
            "width": cw, "height": ch, "depth": depth}


def pick_ground(rng, name):
    # Ground cells come in fours: plain, stones, tufts, a darker patch.
    # Mostly plain ground, so that the features stay rare.
    all_cells = cells(name)
    plain = all_cells[0::4]
    return rng.choice(plain) if rng.random() < 0.6 else rng.choice(all_cells)


def ground(rng, name, top, bottom, depth, columns=None):
    (_, (cw, ch)) = SETS[name]
    columns = columns if columns is not None else list(range(0, FIELD_WIDTH, cw))
    return [tile(name, pick_ground(rng, name), x, y, depth)
            for y in range(top, bottom + 1, ch) for x in columns]


def scatter(rng, name, count, depth, top, bottom, left=0, right=None, first_at_top=False):
    (_, (cw, ch)) = SETS[name]
    right = right if right is not None else FIELD_WIDTH - cw
    out = []
    for i in range(count):
        x = left + 32 * rng.randrange((right - left) // 32 + 1)
        y = top if first_at_top and i == 0 else top + 32 * rng.randrange((bottom - ch - top) // 32 + 1)
        out.append(tile(name, rng.choice(cells(name)), x, y, depth))
    return out


def strips(name, top, bottom, depth):
    (_, (_, ch)) = SETS[name]
    return [tile(name, cells(name)[i % len(cells(name))], 0, y, depth)
            for i, y in enumerate(range(top, bottom + 1, ch))]


def layouts():
    rng = random.Random(1016)
    stage1 = ground(rng, "tile_st1", -1856, 512, 1000000)
    # Two fallen patches on top of the ground make 1127.
    stage1 += [tile("tile_st1", cells("tile_st1")[3], 32 * rng.randrange(15), -1856 + 32 * rng.randrange(74), 1000000)
               for _ in range(2)]
    rooms = {"rm_stage_1": stage1, "rm_stage_tutorial": stage1}
    rng = random.Random(1017)
    rooms["rm_stage_2"] = ground(rng, "tile_st2", -2752, 512, 1000000)
    rng = random.Random(1018)
    rooms["rm_stage_3"] = (ground(rng, "tile_st3_a", -2848, 480, 1000000)
                           + scatter(rng, "tile_st3_b", 24, 999999, -2848, 512, first_at_top=True)
                           + scatter(rng, "tile_st3_c", 16, 999999, -2848, 512)
                           + scatter(rng, "tile_st3_b", 12, 999998, -2848, 512))
    rng = random.Random(1019)
    rooms["rm_stage_4"] = (ground(rng, "tile_st4_a", -3744, 480, 1000000, columns=[0, FIELD_WIDTH - 64])
                           + scatter(rng, "tile_st4_b", 40, 1000000, -3744, 512, left=64, right=FIELD_WIDTH - 128))
    rng = random.Random(1020)
    rooms["rm_stage_5"] = scatter(rng, "tile_st5_a", 60, 1000000, -3296, 512, first_at_top=True)
    rooms["rm_stage_6"] = strips("tile_st6", 0, 1792, 1000000)
    rng = random.Random(1022)
    rooms["rm_stage_7"] = (scatter(rng, "tile_st4_b", 16, 1000001, -3744, 512)
                           + scatter(rng, "tile_st7", 16, 1000001, -3744, 512)
                           + ground(rng, "tile_st7", -3744, 480, 1000000, columns=[0, FIELD_WIDTH - 64])
                           + scatter(rng, "tile_st7", 24, 999999, -3744, 512, left=64, right=FIELD_WIDTH - 128))
    rooms["rm_stage_challenge"] = strips("tile_st6", 0, 512, 1000000)
    rooms["rm_stage_debug"] = strips("tile_st6", -32, 480, 1000000)
    return rooms


def value(v):
    return json.dumps(v, ensure_ascii=False)


def line(entry):
    return "{ " + ", ".join(value(k) + ": " + value(v) for k, v in entry.items()) + " }"


def dump(root):
    out = ["{"]
    tops = list(root.items())
    for ti, (key, val) in enumerate(tops):
        tail = "," if ti + 1 < len(tops) else ""
        if key == "room_order":
            out.append(' "room_order": [')
            out.append(",\n".join("  " + value(n) for n in val))
            out.append(" ]" + tail)
            continue
        out.append(" " + value(key) + ": [")
        for ri, room in enumerate(val):
            out.append("  {")
            fields = list(room.items())
            for fi, (k, v) in enumerate(fields):
                comma = "," if fi + 1 < len(fields) else ""
                if isinstance(v, list) and not v:
                    out.append("   " + value(k) + ": []" + comma)
                elif isinstance(v, list):
                    out.append("   " + value(k) + ": [")
                    out.append(",\n".join("    " + line(e) for e in v))
                    out.append("   ]" + comma)
                else:
                    out.append("   " + value(k) + ": " + value(v) + comma)
            out.append("  }" + ("," if ri + 1 < len(val) else ""))
        out.append(" ]" + tail)
    out.append("}")
    return "\n".join(out) + "\n"


def main(path):
    with open(path, encoding="utf-8") as f:
        root = json.load(f)
    tiles = layouts()
    for room in root["rooms"]:
        room.pop("tiles", None)
        if room["name"] in tiles:
            room["tiles"] = tiles[room["name"]]
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(root))


if __name__ == "__main__":
    main(sys.argv[1])
