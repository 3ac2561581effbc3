"""Road signs. Each stands on its post at the origin; the face looks towards +z, so a driver
heading along -z reads it (turn it 180 degrees for traffic heading along +z)."""

import math

from palettes import SIGNS
from shapes import UNLIT, group
from shapes import part as _part

POST_HEIGHT = 2.0   # the bottom edge of a sign panel
PANEL = 0.8         # the size of a round or square panel
LAYER = 0.012       # the step between stacked panel layers

# A stop sign's octagon is a cylinder of eight sides; the roll puts a flat edge on top when the
# renderer's first corner lies on +x.
OCTAGON_ROLL = 22.5


def part(name, mesh, pos, size, color, rot=None, segments=None):
    """A piece of a sign's face: unlit, since retroreflective paint reads bright whichever way
    the sign faces the sun."""
    return _part(name, mesh, pos, size, color, rot=rot, shader=UNLIT, segments=segments)


def post(height, x=0.0, name="Post"):
    return _part(name, "cylinder", (x, height / 2, -0.05), (0.08, height, 0.08), SIGNS["post"])


def disc(name, cy, diameter, layer, color, segments=None, roll=0.0):
    """A flat disc facing +z, `layer` steps in front of the panel's back. A roll turns it about
    its own axis (a parent does the turning, since Euler angles roll before they pitch)."""
    if abs(roll) < 1e-9:
        return part(name, "cylinder", (0, cy, layer * LAYER), (diameter, LAYER, diameter), color,
                    rot=(90, 0, 0), segments=segments)
    inner = part(name + "Shape", "cylinder", (0, 0, 0), (diameter, LAYER, diameter), color,
                 rot=(90, 0, 0), segments=segments)
    return group(name, [inner], pos=(0, cy, layer * LAYER), rot=(0, 0, roll))


def triangle(name, cy, side, layer, color, centroid=True):
    """An equilateral triangle, point up, centred at height cy on its centroid (so that nested
    triangles keep an even border) or else on its bounding box."""
    height = side * 0.866
    # A wedge's centroid lies a third of the way up from its base.
    y = cy + height / 2 - height / 3 if centroid else cy
    return part(name, "wedge", (0, y, layer * LAYER), (side, height, LAYER), color)


def digit(prefix, value, cx, cy, w, h, layer, color):
    """A seven-segment digit of cell w x h centred at (cx, cy). The reader faces -z, so the
    digit's left-hand strokes lie towards +x."""
    t = w * 0.26  # stroke
    left, right = cx + w / 2 - t / 2, cx - w / 2 + t / 2
    segs = {
        "a": (cx, cy + h / 2 - t / 2, w, t),
        "d": (cx, cy - h / 2 + t / 2, w, t),
        "g": (cx, cy, w, t),
        "f": (left, cy + h / 4, t, h / 2),
        "b": (right, cy + h / 4, t, h / 2),
        "e": (left, cy - h / 4, t, h / 2),
        "c": (right, cy - h / 4, t, h / 2),
    }
    lit = {"0": "abcdef", "2": "abdeg", "3": "abcdg", "5": "acdfg", "7": "abc"}[value]
    z = layer * LAYER
    return [part(prefix + s.upper(), "box", (x, y, z), (sw, sh, LAYER), color)
            for s, (x, y, sw, sh) in segs.items() if s in lit]


def speed_limit(value):
    cy = POST_HEIGHT + PANEL / 2
    children = [post(POST_HEIGHT + 0.1),
                disc("Ring", cy, PANEL, 0, SIGNS["red"]),
                disc("Face", cy, PANEL * 0.76, 1, SIGNS["white"])]
    w, h = 0.16, 0.3
    children += digit("Tens", value[0], 0.1, cy, w, h, 2, SIGNS["black"])
    children += digit("Units", value[1], -0.1, cy, w, h, 2, SIGNS["black"])
    return group("SpeedLimit" + value, children)


def stop():
    cy = POST_HEIGHT + PANEL / 2
    children = [post(POST_HEIGHT + 0.1),
                disc("Rim", cy, PANEL * 1.04, 0, SIGNS["white"], segments=8, roll=OCTAGON_ROLL),
                disc("Face", cy, PANEL * 0.94, 1, SIGNS["red"], segments=8, roll=OCTAGON_ROLL)]
    # Four white blocks read as the word from any distance the sign is seen at.
    for i, x in enumerate((-0.195, -0.065, 0.065, 0.195)):
        children.append(part("Letter%d" % i, "box", (x, cy, 2 * LAYER), (0.09, 0.16, LAYER),
                             SIGNS["white"]))
    return group("Stop", children)


def no_overtaking():
    cy = POST_HEIGHT + PANEL / 2
    children = [post(POST_HEIGHT + 0.1),
                disc("Ring", cy, PANEL, 0, SIGNS["red"]),
                disc("Face", cy, PANEL * 0.76, 1, SIGNS["white"])]
    # The overtaking car, in red, on the reader's left (+x).
    for label, x, color in (("Left", 0.12, SIGNS["red"]), ("Right", -0.12, SIGNS["black"])):
        children.append(part("Car" + label, "box", (x, cy - 0.04, 2 * LAYER), (0.16, 0.12, LAYER),
                             color))
        children.append(part("Cabin" + label, "box", (x, cy + 0.05, 2 * LAYER),
                             (0.11, 0.08, LAYER), color))
    return group("NoOvertaking", children)


def child_figure(prefix, x, cy, scale, layer, color):
    z = layer * LAYER
    return [
        part(prefix + "Body", "box", (x, cy, z), (0.07 * scale, 0.14 * scale, LAYER), color),
        part(prefix + "Head", "cylinder", (x, cy + 0.11 * scale, z),
             (0.07 * scale, LAYER, 0.07 * scale), color, rot=(90, 0, 0)),
        part(prefix + "Legs", "box", (x, cy - 0.11 * scale, z), (0.06 * scale, 0.1 * scale, LAYER),
             color),
    ]


def school():
    """A warning triangle with two children."""
    side = 0.95
    cy = POST_HEIGHT + side * 0.866 / 3 + 0.05  # the centroid
    children = [post(POST_HEIGHT + 0.3),
                triangle("Border", cy, side, 0, SIGNS["red"]),
                triangle("Face", cy, side * 0.76, 1, SIGNS["yellow"])]
    children += child_figure("Big", -0.07, cy - 0.02, 1.1, 2, SIGNS["black"])
    children += child_figure("Small", 0.08, cy - 0.04, 0.85, 2, SIGNS["black"])
    return group("School", children)


def pedestrian_crossing():
    """A blue square with a white triangle, a walking figure and zebra stripes."""
    cy = POST_HEIGHT + PANEL / 2
    z0 = 0.0
    children = [post(POST_HEIGHT + 0.1),
                part("Panel", "box", (0, cy, z0), (PANEL, PANEL, LAYER), SIGNS["blue"]),
                triangle("Triangle", cy, PANEL * 0.86, 1, SIGNS["white"], centroid=False)]
    z = 2 * LAYER
    black = SIGNS["black"]
    children += [
        part("Head", "cylinder", (0.0, cy + 0.13, z), (0.07, LAYER, 0.07), black, rot=(90, 0, 0)),
        part("Body", "box", (0.0, cy + 0.02, z), (0.07, 0.15, LAYER), black),
        part("LegFront", "box", (0.035, cy - 0.1, z), (0.04, 0.13, LAYER), black, rot=(0, 0, 20)),
        part("LegBack", "box", (-0.035, cy - 0.1, z), (0.04, 0.13, LAYER), black, rot=(0, 0, -20)),
        part("Zebra", "box", (0.0, cy - 0.19, z), (0.36, 0.04, LAYER), black),
    ]
    return group("PedestrianCrossing", children)


def level_crossing():
    """A St Andrew's cross: two red and white boards crossed in an X."""
    cy = POST_HEIGHT + 0.55
    length, width, angle = 1.3, 0.18, 32.0
    children = [post(cy + 0.1)]
    for label, sign in (("A", 1), ("B", -1)):
        roll = sign * angle
        children.append(part("Board" + label, "box", (0, cy, 0.02 + (0 if sign > 0 else LAYER)),
                             (length, width, LAYER), SIGNS["white"], rot=(0, 0, roll)))
        # A red band at each end, and one either side of the centre.
        for i, t in enumerate((-0.5, -0.17, 0.17, 0.5)):
            along = t * (length - 0.22)
            x = along * math.cos(math.radians(roll))
            y = cy + along * math.sin(math.radians(roll))
            z = 0.02 + (0 if sign > 0 else LAYER) + LAYER * 0.6
            children.append(part("Band%s%d" % (label, i), "box", (x, y, z),
                                 (0.2, width, LAYER * 0.5), SIGNS["red"], rot=(0, 0, roll)))
    return group("LevelCrossing", children)


def village():
    """The built-up-area sign: a white board with black house silhouettes, on two posts."""
    w, h = 1.3, 0.8
    cy = POST_HEIGHT - 0.2 + h / 2
    black, white = SIGNS["black"], SIGNS["white"]
    z = 2 * LAYER
    children = [post(cy + 0.2, -0.45, "PostLeft"), post(cy + 0.2, 0.45, "PostRight"),
                part("Border", "box", (0, cy, 0), (w, h, LAYER), black),
                part("Board", "box", (0, cy, LAYER), (w - 0.06, h - 0.06, LAYER), white)]
    base = cy - 0.22
    children += [
        part("HouseLeft", "box", (-0.32, base + 0.1, z), (0.26, 0.2, LAYER), black),
        part("RoofLeft", "wedge", (-0.32, base + 0.27, z), (0.34, 0.14, LAYER), black),
        part("HouseRight", "box", (0.3, base + 0.08, z), (0.3, 0.16, LAYER), black),
        part("RoofRight", "wedge", (0.3, base + 0.23, z), (0.38, 0.14, LAYER), black),
        part("Tower", "box", (0.0, base + 0.17, z), (0.14, 0.34, LAYER), black),
        part("Spire", "wedge", (0.0, base + 0.42, z), (0.14, 0.16, LAYER), black),
    ]
    return group("Village", children)


SIGN_MODELS = {
    "school": school(),
    "pedestrian_crossing": pedestrian_crossing(),
    "stop": stop(),
    "level_crossing": level_crossing(),
    "no_overtaking": no_overtaking(),
    "village": village(),
    "speed_limit": speed_limit("30"),
    "speed_limit_50": speed_limit("50"),
}
