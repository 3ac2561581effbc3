#!/usr/bin/env python3
"""Writes the model templates under content/templates/{scenery,signs,cars,trains}/ and their
READMEs (with sizes measured from the generated parts).

    python3 tools/models/generate_models.py          # from the repository root

Python 3 standard library only. Edit the shapes here, never the generated JSON."""

import json
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cars import PLAYER_CARS, TRAFFIC_CARS  # noqa: E402
from scenery import SCENERY  # noqa: E402
from signs import SIGN_MODELS  # noqa: E402
from trains import TRAIN_MODELS, TRAIN_PITCH  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TEMPLATES = os.path.join(ROOT, "content", "templates")
REGENERATE = "python3 tools/models/generate_models.py"


# ---- measuring: the same sum the content test does with the engine's transforms ----

def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def local_matrix(node):
    px, py, pz = node.get("position", (0, 0, 0))
    ex, ey, ez = (math.radians(a) for a in node.get("rotation", (0, 0, 0)))
    scale = node.get("scale", (1, 1, 1))
    if isinstance(scale, (int, float)):
        scale = (scale, scale, scale)
    cx, sx = math.cos(ex), math.sin(ex)
    cy, sy = math.cos(ey), math.sin(ey)
    cz, sz = math.cos(ez), math.sin(ez)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def m3(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    r = m3(ry, m3(rx, rz))  # z first, then x, then y
    return [[r[0][0] * scale[0], r[0][1] * scale[1], r[0][2] * scale[2], px],
            [r[1][0] * scale[0], r[1][1] * scale[1], r[1][2] * scale[2], py],
            [r[2][0] * scale[0], r[2][1] * scale[1], r[2][2] * scale[2], pz],
            [0, 0, 0, 1]]


def bounds(node, parent=None, acc=None, counts=None):
    """World-space box around every mesh part (each unit mesh fills [-0.5, 0.5]^3)."""
    identity = [[1 if i == j else 0 for j in range(4)] for i in range(4)]
    matrix = mat_mul(parent or identity, local_matrix(node))
    acc = acc if acc is not None else [[math.inf] * 3, [-math.inf] * 3]
    counts = counts if counts is not None else {"meshes": 0, "sprites": 0}
    for component in node.get("components", []):
        if component["type"] == "SpriteRenderer":
            counts["sprites"] += 1
        if component["type"] != "MeshRenderer":
            continue
        counts["meshes"] += 1
        half_y = 0.0 if component["mesh"] == "plane" else 0.5
        for cx in (-0.5, 0.5):
            for cy in (-half_y, half_y):
                for cz in (-0.5, 0.5):
                    p = [sum(matrix[i][k] * v for k, v in enumerate((cx, cy, cz, 1)))
                         for i in range(3)]
                    for i in range(3):
                        acc[0][i] = min(acc[0][i], p[i])
                        acc[1][i] = max(acc[1][i], p[i])
    for child in node.get("children", []):
        bounds(child, matrix, acc, counts)
    return acc, counts


# ---- writing ----

def dump(value, indent=0):
    """JSON with short arrays of numbers kept on one line."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        flat = all(not isinstance(v, (dict, list)) or
                   (isinstance(v, list) and all(isinstance(x, (int, float)) for x in v))
                   for v in value.values())
        if flat:
            line = "{" + ", ".join("%s: %s" % (json.dumps(k), dump(v)) for k, v in value.items()) + "}"
            if len(line) + len(pad) < 118:
                return line
        items = ['%s  %s: %s' % (pad, json.dumps(k), dump(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(number(v) for v in value) + "]"
        items = [pad + "  " + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float):
        return number(value)
    return json.dumps(value)


def number(v):
    if isinstance(v, float):
        text = ("%.4f" % v).rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text
    return str(v)


def write_template(folder, template_id, node):
    path = os.path.join(TEMPLATES, folder, template_id + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(dump(node) + "\n")
    return path


def size_of(node):
    (lo, hi), counts = bounds(node)
    return [hi[i] - lo[i] for i in range(3)], lo, hi, counts


def fmt(v):
    return "%.2f" % v


def write_readme(folder, text):
    with open(os.path.join(TEMPLATES, folder, "README.md"), "w", encoding="utf-8") as out:
        out.write(text)


def main():
    written = []

    # Scenery and signs.
    rows = []
    for template_id, (node, themes) in SCENERY.items():
        written.append(write_template("scenery", template_id, node))
        (w, _, d), lo, hi, counts = size_of(node)
        h = hi[1]  # above the ground; hills, bushes and rocks are partly sunk into it
        rows.append("| `templates/scenery/%s` | %s × %s × %s | %s..%s | %s..%s | %d | %s |" % (
            template_id, fmt(w), fmt(d), fmt(h), fmt(lo[0]), fmt(hi[0]), fmt(lo[2]), fmt(hi[2]),
            counts["meshes"], themes))
    sign_rows = []
    for template_id, node in SIGN_MODELS.items():
        written.append(write_template("signs", template_id, node))
        (w, h, d), lo, hi, counts = size_of(node)
        sign_rows.append("| `templates/signs/%s` | %s × %s × %s | %d |" % (
            template_id, fmt(w), fmt(d), fmt(h), counts["meshes"]))
    write_readme("scenery", SCENERY_README.format(regenerate=REGENERATE, rows="\n".join(rows),
                                                  sign_rows="\n".join(sign_rows)))
    write_readme("signs", SIGNS_README.format(regenerate=REGENERATE))

    # Cars.
    car_rows = []
    for template_id, (car, kind) in list(PLAYER_CARS.items()) + list(TRAFFIC_CARS.items()):
        node = car.build()
        written.append(write_template("cars", template_id, node))
        (w, h, length), lo, hi, counts = size_of(node)
        car_rows.append("| `templates/cars/%s` | %s | %s | %s | %s | %s..%s | %d + %d |" % (
            template_id, kind, fmt(length), fmt(w), fmt(h), fmt(lo[2]), fmt(hi[2]),
            counts["meshes"], counts["sprites"]))
    write_readme("cars", CARS_README.format(regenerate=REGENERATE, rows="\n".join(car_rows)))

    # Trains.
    train_rows = []
    for template_id, (node, kind) in TRAIN_MODELS.items():
        written.append(write_template("trains", template_id, node))
        (w, h, length), lo, hi, counts = size_of(node)
        train_rows.append("| `templates/trains/%s` | %s | %s | %s | %s | %d |" % (
            template_id, kind, fmt(length), fmt(w), fmt(h), counts["meshes"]))
    write_readme("trains", TRAINS_README.format(regenerate=REGENERATE, pitch=fmt(TRAIN_PITCH),
                                                rows="\n".join(train_rows)))

    written.append(write_gallery())
    for path in written:
        print(os.path.relpath(path, ROOT))


def placed(template_id, x, z, yaw=0.0, name=None):
    node = {"template": template_id, "position": [x, 0, z]}
    if name is not None:
        node["name"] = name
    if yaw:
        node["rotation"] = [0, yaw, 0]
    return node


def write_gallery():
    """content/scenes/model_gallery.json: every model lined up in rows in front of a camera,
    for looking at them all in one screenshot."""
    def row(ids, z, gap, yaw=0.0):
        total = sum(width for _, width in ids) + gap * (len(ids) - 1)
        x = total / 2  # the camera looks along +z, so +x is on its left: fill from the left
        nodes = []
        for template_id, width in ids:
            nodes.append(placed(template_id, round(x - width / 2, 2), z, yaw))
            x -= width + gap
        return nodes

    def width_of(folder, template_id, node, yaw=0.0):
        (w, _, d), _, _, _ = size_of(node)
        return ("templates/%s/%s" % (folder, template_id), d if yaw in (90, -90) else w)

    cars = [width_of("cars", i, c.build()) for i, (c, _) in
            list(PLAYER_CARS.items()) + list(TRAFFIC_CARS.items())]
    signs = [width_of("signs", i, n) for i, n in SIGN_MODELS.items()]
    small = [width_of("scenery", i, n) for i, (n, _) in SCENERY.items()
             if size_of(n)[0][0] < 6 and size_of(n)[0][2] < 6]
    large = [width_of("scenery", i, n) for i, (n, _) in SCENERY.items()
             if 6 <= max(size_of(n)[0][0], size_of(n)[0][2]) < 30]
    vast = [width_of("scenery", i, n) for i, (n, _) in SCENERY.items()
            if max(size_of(n)[0][0], size_of(n)[0][2]) >= 30]
    trains = [("templates/trains/" + i, TRAIN_PITCH) for i in TRAIN_MODELS]

    children = []
    children += row(cars, 0, 1.2)
    children += row(signs, 9, 0.6, 180)  # turned to face the camera
    children += row(small, 20, 1.5)
    children += row(trains, 34, 0.0, 90)
    children += row(large, 52, 4.0)
    children += row(vast, 110, 6.0)
    scene = {"objects": [
        {"name": "GalleryLighting", "components": [{"type": "SceneLighting", "fog": False}]},
        {"name": "GalleryCamera", "position": [0, 11, -20], "rotation": [18, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "far": 600}]},
        {"name": "Ground", "position": [0, -0.01, 60], "scale": [400, 1, 300],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.42, 0.56, 0.3]}]},
        {"name": "Gallery", "children": children},
    ]}
    path = os.path.join(ROOT, "content", "scenes", "model_gallery.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(dump(scene) + "\n")
    return path


SCENERY_README = """# Scenery templates

Decorations for the spawn trees. Generated: edit `tools/models/*.py` and run
`{regenerate}` from the repository root; do not edit the JSON by hand.

Every template stands on the ground at its origin (y = 0 is the ground) and faces +z: the door,
shop window or sign side of a building looks towards +z, a fence or hedge section runs along x
with its face towards +z. Sizes are metres, measured from the parts' boxes: width (x) × depth (z)
× height (y). The x and z columns give the extent around the origin (not every model is centred:
a street lamp's arm reaches out over +z). H is the height above the ground (hills are domes
half sunk into it, bushes and rocks sit a little into it). "Parts" is the number of mesh parts.

| Template | W × D × H | x | z | Parts | Landscapes |
|---|---|---|---|---|---|
{rows}

Notes for placing them:

- Fence, railing and hedge sections chain end to end every 4 m (hedge: 3 m) along their local x.
  To run one along a road that heads along z, turn it 90 degrees.
- The street lamp's arm reaches 1.85 m towards +z: place it at the kerb with +z over the road.
- Fields are 24 m × 32 m with their long side along z, so a field lies alongside a road that runs
  along z. Hills are low domes 41 m × 30 m; half of each sphere is below the ground, so keep them
  well clear of the road (at least 25 m from the road's centre line to the hill's origin).
- Palettes: forest (dark pine greens, bark browns, grey rock), city (concrete greys, glass blues,
  shopfront colours), valley (meadow greens, wheat and rapeseed yellows, straw), village
  (whitewashed or cream walls, red and brown tiled roofs, weathered wood).
- All crowns, bushes and rocks share one sphere tessellation (8) so they draw in one batch.

## Road signs

The signs are under `templates/signs/` (see the README there):

| Template | W × D × H | Parts |
|---|---|---|
{sign_rows}
"""

SIGNS_README = """# Road sign templates

Generated with the scenery: edit `tools/models/signs.py` and run `{regenerate}`.

Each sign stands on its post at the origin (the post's foot is at y = 0, the panel's lower edge
about 2 m up) and its face looks towards +z. A driver travelling along -z reads it as it is; to
face traffic that travels along +z, turn it 180 degrees about y. Put it about 1 m outside the
right-hand edge of the road.

- `school`: warning triangle (red border, yellow face) with two children.
- `pedestrian_crossing`: blue square, white triangle, walking figure on a zebra.
- `stop`: red octagon with a white rim and the four letter blocks.
- `level_crossing`: St Andrew's cross, red and white boards crossed in an X (2.65 m high).
- `no_overtaking`: white disc in a red ring, a red car beside a black one.
- `village`: the built-up-area board, black house silhouettes on white, on two posts.
- `speed_limit`: white disc in a red ring with "30"; `speed_limit_50` shows "50".

Sizes are listed in `../scenery/README.md`.
"""

CARS_README = """# Car templates

Generated: edit `tools/models/cars.py` and run `{regenerate}` from the repository root.

Every car has its origin on the ground (y = 0, where the tyres touch) at the centre of its
length and width, and faces +z (its right is +x). Sizes are metres, measured from the parts'
boxes, mirrors and hubcaps included. "z" is the extent along the car (rear..front).

| Template | Kind | Length | Width | Height | z | Parts + lamps |
|---|---|---|---|---|---|---|
{rows}

What every car carries (the car code relies on these names):

- `Body`: the main tinted panel, a MeshRenderer with shader "Shader Graphs/MaskShader"; its
  colour is the material's "_Color". Other tinted panels (roof, pillars, mirrors, spoilers, bed
  walls) use the same shader so that recolouring changes them all; glass, tyres, trim, lamps and
  two-tone parts (the city car's white roof, the sports car's stripes) use other shaders and keep
  their colours. The template's colour on the mask parts is the car's default colour.
- `BrakeLight`: two objects (left and right rear), each with a red additive SpriteRenderer.
- `TurnLeftLight` (left rear corner, x < 0) and `TurnRightLight` (right rear corner, x > 0):
  one object each with an amber additive SpriteRenderer. The indicators sit at the rear corners
  only: traffic cars never change lane, so the only indicators ever blinking are the player's,
  seen from behind. A single sprite per name keeps the lamp that the car code switches the only
  one that lights.
- The lamp objects are active and their sprites are enabled in the template, because the car
  code finds lamps among the model's *active* descendants; it switches them off itself right
  after adopting the model (the brake-lamp off step and `TurnOffTurningLights`).
- Four wheels (`Wheel{{Front,Rear}}{{Left,Right}}`), headlights (unlit), tail-light housings
  (unlit dark red, under the brake glows), glass (`Cabin`, `Windscreen`, `RearWindow`).

`ObstacleLength`: use the Length column (the whole model, bumpers included). The model's
origin is the middle of that length, so its front lies Length / 2 ahead of the origin.

Scale: the models are full size, in metres. Code that draws a model at a fraction s of its
authored size (for models authored large) needs, for these, either a model scale of 1 or a pool
entry that wraps the model in a template scaled by 1 / s, e.g.
`{{"children": [{{"template": "templates/cars/player_1", "scale": 6.6667}}]}}` for s = 0.15, with
the entry's length given as Length / s so that the length times s is still Length.

A player car pool ordered so that selected car n drives `player_(n+1)`, for a table that maps
selected cars 0..6 to entries 2, 5, 4, 1, 12, 11 and 3: entry 0 player_1, 1 player_4,
2 player_1, 3 player_7, 4 player_3, 5 player_2, 6 to 10 any (player_1), 11 player_6,
12 player_5.

Looking at them: `content/scenes/model_gallery.json` lines up every model (cars in front, then
signs, small scenery, the trains, buildings, fields and hills) before a camera.
"""

TRAINS_README = """# Train templates

Generated: edit `tools/models/trains.py` and run `{regenerate}` from the repository root.

Every vehicle runs along z and is exactly {pitch} m long over its couplers and bellows, centred
on its origin. The locomotives lead towards +z. The wheels stand on y = 0, the top of the rails,
with their treads over rails of standard gauge (1.435 m, rail centres at x = ±0.7175). To make a
train, give the locomotive wagon i (from 1) as a child at local position (0, 0, -i × {pitch}),
unrotated: the couplers then meet exactly, and the train is {pitch} × (wagons + 1) m long.

| Template | Kind | Length | Width | Height | Parts |
|---|---|---|---|---|---|
{rows}

To run along a track that lies along x, turn the locomotive about y (its wagons turn with it):
90 degrees makes the train lead towards +x, -90 degrees towards -x.

Suggested registry lists: `PassengerTrains` = [locomotive, locomotive_regional] with
`PassengerWagons` = [wagon_passenger, wagon_passenger_regional] (paired by index);
`CargoTrains` = [locomotive_cargo]; `CargoWagons` = [wagon_cargo, wagon_tank, wagon_container].
"""


if __name__ == "__main__":
    main()
