#!/usr/bin/env python3
"""Generates the segment catalogue and the road templates it spawns.

Run from the repository root:  python3 tools/generate_catalogue.py
Writes content/catalogue/*.json and content/templates/road/**.json (the whole road folder is
rewritten; nothing else is touched). The output is deterministic; commit it with this script.

How the pieces fit together
---------------------------
A new segment is placed from the previous segment's frame by its own entrance position E and
turned outright to the previous template's exit angle. Cars take their heading from the lane
path alone, never from the segment's rotation, so every exit angle is 0 and the road meets
every joint heading along +z. With no rotation the rule reduces to: the new segment's origin is
the previous origin minus 2E, and its lanes must start where the previous lanes ended. So every
template ends its road at the same local place (the road's centre at EXIT = (0, 0, 20), lane 0
1.75 to its right), and a template whose road starts at S takes E = (S - EXIT) / 2. A template
that moves the road sideways therefore has a sideways E, and the road drifts in x from piece to
piece; the floating origin takes that back with everything else.

Straights 40 m long run from z = -20 to z = 20 and are centred on their origin, which is what
makes their 180-degree turn (allow180Rotation) harmless: only the decorations turn; the road,
its paint, zones and signs keep their places (resetRotationAfterSpawn).
"""

import json
import math
import os
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE_DIR = os.path.join(ROOT, "content", "catalogue")
ROAD_DIR = os.path.join(ROOT, "content", "templates", "road")

EXIT_Z = 20.0
LANE_OFFSET = 1.75          # lane centre from the road's centre line
ROAD_HALF_WIDTH = 3.7       # asphalt edge
EDGE_LINE_OFFSET = 3.45
LEAD = 3.0                  # straight run at both ends of every bend, so joints meet at heading 0
CURVE_STEP = 2.5            # section length along bends
STRAIGHT_STEP = 5.0         # section length along straights

# The level crossing, placed 4.675 m past the track: its controller's local x runs along the
# track, the road crosses it at x = 0, and its trains run on the line 4.675 before it.
RAIL_CROSSING_TEMPLATE = "templates/hazards/rail_crossing"
# Traffic lights with their stop lines, centred on a zebra crossing.
TRAFFIC_LIGHTS_TEMPLATE = "templates/hazards/traffic_lights"
TRACK_TO_CONTROLLER = 4.675

PALETTES = {
    "Forest": {"ground": [0.17, 0.30, 0.14], "verge": [0.40, 0.37, 0.30], "asphalt": [0.22, 0.22, 0.24],
               "verge_width": 2.4, "verge_lift": 0.012},
    "City": {"ground": [0.40, 0.40, 0.41], "verge": [0.63, 0.62, 0.60], "asphalt": [0.19, 0.19, 0.21],
             "verge_width": 3.2, "verge_lift": 0.12},
    "Valley": {"ground": [0.38, 0.56, 0.22], "verge": [0.52, 0.60, 0.33], "asphalt": [0.24, 0.24, 0.26],
               "verge_width": 2.0, "verge_lift": 0.012},
    "Village": {"ground": [0.30, 0.47, 0.21], "verge": [0.60, 0.57, 0.50], "asphalt": [0.25, 0.25, 0.27],
                "verge_width": 2.4, "verge_lift": 0.06},
}
WHITE = [0.93, 0.93, 0.90]
YELLOW = [0.95, 0.78, 0.10]
RED = [0.78, 0.12, 0.10]
COBBLE = [0.45, 0.36, 0.30]
GROUND_WIDTH = 170.0

# ---------------------------------------------------------------- output helpers


def rounded(value):
    if isinstance(value, float):
        r = round(value, 3)
        if r == 0:
            return 0
        if r == int(r) and abs(r) < 1e9:
            return int(r)
        return r
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    return value


def dumps(value, indent=0):
    """JSON with short lists of numbers kept on one line."""
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [inner + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(isinstance(v, (int, float)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        if all(isinstance(v, list) and all(isinstance(x, (int, float)) for x in v) for v in value):
            rows = [inner + "[" + ", ".join(json.dumps(x) for x in v) + "]" for v in value]
            return "[\n" + ",\n".join(rows) + "\n" + pad + "]"
        return "[\n" + ",\n".join(inner + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(rounded(value)) + "\n")


def template_id(relative):
    return "templates/road/" + relative


def write_template(relative, value):
    write_json(os.path.join(ROAD_DIR, relative + ".json"), value)
    return template_id(relative)


# ---------------------------------------------------------------- geometry


class Profile:
    """The road's centre line of one piece: x as a function of z (local), with its slope."""

    def __init__(self, length, kind="straight", amount=0.0):
        self.length = length
        self.kind = kind
        self.amount = amount
        self.z0 = EXIT_Z - length
        self.z1 = EXIT_Z

    def _t(self, z):
        span = self.length - 2 * LEAD
        return min(1.0, max(0.0, (z - self.z0 - LEAD) / span)), span

    def x(self, z):
        t, _ = self._t(z)
        if self.kind == "shift":  # from -amount at the start to 0 at the exit
            return -self.amount * (1 + math.cos(math.pi * t)) / 2
        if self.kind == "bow":  # out by amount and back
            return self.amount * (1 - math.cos(2 * math.pi * t)) / 2
        return 0.0

    def slope(self, z):
        t, span = self._t(z)
        if t <= 0.0 or t >= 1.0:
            return 0.0
        if self.kind == "shift":
            return self.amount * math.pi * math.sin(math.pi * t) / (2 * span)
        if self.kind == "bow":
            return self.amount * math.pi * math.sin(2 * math.pi * t) / span
        return 0.0

    def samples(self):
        if self.kind == "straight":
            count = max(1, int(round(self.length / STRAIGHT_STEP)))
            return [self.z0 + self.length * i / count for i in range(count + 1)]
        span = self.length - 2 * LEAD
        count = max(2, int(round(span / CURVE_STEP)))
        inner = [self.z0 + LEAD + span * i / count for i in range(count + 1)]
        return [self.z0] + inner + [self.z1]

    def point(self, z, lateral=0.0):
        """A point `lateral` metres to the right of the centre line (negative: left)."""
        s = self.slope(z)
        n = math.hypot(1.0, s)
        right = (1.0 / n, -s / n)  # right-hand normal of the direction (s, 1)
        return [self.x(z) + right[0] * lateral, 0.0, z + right[1] * lateral]

    def polyline(self, lateral=0.0, z_from=None, z_to=None):
        z_from = self.z0 if z_from is None else z_from
        z_to = self.z1 if z_to is None else z_to
        zs = [z for z in self.samples() if z_from - 1e-6 <= z <= z_to + 1e-6]
        if not zs or abs(zs[0] - z_from) > 1e-6:
            zs.insert(0, z_from)
        if abs(zs[-1] - z_to) > 1e-6:
            zs.append(z_to)
        return [self.point(z, lateral) for z in zs]

    def heading(self, z):
        return math.degrees(math.atan2(self.slope(z), 1.0))

    def extreme_x(self, z_from, z_to, side):
        zs = [z_from + (z_to - z_from) * i / 16 for i in range(17)]
        xs = [self.x(min(self.z1, max(self.z0, z))) for z in zs]
        return max(xs) if side > 0 else min(xs)


def lane_paths(profile):
    zs = profile.samples()
    return [[profile.point(z, LANE_OFFSET) for z in zs], [profile.point(z, -LANE_OFFSET) for z in zs]]


# ---------------------------------------------------------------- visual building blocks


def renderer(mesh, color, **extra):
    component = {"type": "MeshRenderer", "mesh": mesh, "color": color}
    component.update(extra)
    return component


def ribbon(name, points, width, color, lift, dash=None):
    fields = {"points": points, "width": width, "lift": lift}
    if dash:
        fields["dash"] = dash
    return {"name": name, "components": [renderer("ribbon", color, **fields)]}


def box(name, position, scale, color, rotation=None):
    node = {"name": name, "position": position, "scale": scale, "components": [renderer("box", color)]}
    if rotation:
        node["rotation"] = rotation
    return node


def split_ranges(z0, z1, forbidden):
    """Splits [z0, z1] into (start, end, forbidden) runs."""
    cuts = sorted({z0, z1} | {max(z0, min(z1, z)) for r in forbidden for z in r})
    runs = []
    for a, b in zip(cuts, cuts[1:]):
        if b - a < 1e-6:
            continue
        middle = (a + b) / 2
        runs.append((a, b, any(r[0] <= middle <= r[1] for r in forbidden)))
    return runs


def line_markers(profile, z_from, z_to, first_index):
    """Passable markers along a double continuous line: crossing it ends the run."""
    markers = []
    zs = [z for z in profile.samples() if z_from < z < z_to]
    zs = [z_from] + zs + [z_to]
    # Merge sections into pieces of about 5 m so the registry stays small.
    chunks = [zs[0]]
    for z in zs[1:]:
        if z - chunks[-1] >= 4.9 or z == zs[-1]:
            chunks.append(z)
    for i, (a, b) in enumerate(zip(chunks, chunks[1:])):
        pa, pb = profile.point(a), profile.point(b)
        dx, dz = pb[0] - pa[0], pb[2] - pa[2]
        length = math.hypot(dx, dz)
        markers.append({
            "name": "NoOvertakingMarker%d" % (first_index + i),
            "position": [(pa[0] + pb[0]) / 2, 0, (pa[2] + pb[2]) / 2],
            "rotation": [0, math.degrees(math.atan2(dx, dz)), 0],
            "components": [
                {"type": "InteractiveObstacle", "dangerType": "OvertakingOnDoubleContinous",
                 "passable": True, "pathNumber": 0, "ObstacleLength": length},
                {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [0.3, 1.5, length],
                 "isTrigger": True},
            ],
        })
    return markers


def road_piece_template(piece):
    """The asphalt, verges and paint of one piece, with its line markers."""
    profile = piece.profile
    children = []
    children.append(ribbon("Asphalt", profile.polyline(), 2 * ROAD_HALF_WIDTH,
                           PALETTES[piece.theme]["asphalt"], 0.02))
    for side, label in ((1, "Right"), (-1, "Left")):
        for a, b, theme in piece.verge_runs():
            palette = PALETTES[theme]
            width = palette["verge_width"]
            offset = side * (ROAD_HALF_WIDTH + width / 2)
            children.append(ribbon("Verge%s%d" % (label, len(children)), profile.polyline(offset, a, b),
                                   width, palette["verge"], palette["verge_lift"]))
        children.append(ribbon("EdgeLine" + label, profile.polyline(side * EDGE_LINE_OFFSET), 0.15,
                               WHITE, 0.03))
    marker_index = 0
    for a, b, forbidden in split_ranges(profile.z0, profile.z1, piece.no_overtaking):
        if forbidden:
            for offset, label in ((0.12, "Right"), (-0.12, "Left")):
                children.append(ribbon("DoubleLine%s%d" % (label, len(children)),
                                       profile.polyline(offset, a, b), 0.1, WHITE, 0.03))
            markers = line_markers(profile, a, b, marker_index)
            marker_index += len(markers)
            children.extend(markers)
        else:
            children.append(ribbon("CentreLine%d" % len(children), profile.polyline(0, a, b), 0.12,
                                   WHITE, 0.03, dash=[3, 5]))
    for z in piece.zebras:
        children.append(ribbon("Zebra%d" % len(children), [[-3.3, 0, z], [3.3, 0, z]], 3.0, WHITE,
                               0.035, dash=[0.5, 0.5]))
    for a, b in piece.cobbles:
        children.append(ribbon("Cobbles%d" % len(children), profile.polyline(0, a, b), 7.2, COBBLE,
                               0.025))
    return {
        "name": "Road",
        "comment": "Generated by tools/generate_catalogue.py: asphalt, verges, paint and the "
                   "markers of the double continuous line of segment template " + piece.name + ".",
        "children": children,
    }


def ground_template(theme, length):
    return {
        "name": "Ground",
        "comment": "The landscape's ground under a piece %g m long, centred on its origin." % length,
        "children": [{"name": "Plane", "position": [0, 0, 0], "scale": [GROUND_WIDTH, 1, length],
                      "components": [renderer("plane", PALETTES[theme]["ground"])]}],
    }


# ---------------------------------------------------------------- road objects and their kits


def zone_component(length, danger, limit, duration, multiplier, path=0):
    return {"type": "SpecialCareArea", "dangerType": danger, "passable": True, "pathNumber": path,
            "ObstacleLength": length, "SpeedLimit": limit, "SlowDuration": duration,
            "ScoreMultiplier": multiplier}


def sign(template, x, z, facing_driver=True):
    node = {"template": "templates/signs/" + template, "position": [x, 0, z]}
    if facing_driver:
        node["rotation"] = [0, 180, 0]
    return node


def zone_kit(name, comment, length, zone, paint, signs, collider_x=0.0, collider_width=7.4):
    return {
        "name": name,
        "comment": comment,
        "components": [
            zone,
            {"type": "BoxCollider", "center": [collider_x, 1, 0], "size": [collider_width, 2, length],
             "isTrigger": True},
        ],
        "children": paint + signs,
    }


def zigzag_paint(length):
    half = length / 2
    paint = []
    for side in (1, -1):
        paint.append(ribbon("ZoneEdge%s" % ("Right" if side > 0 else "Left"),
                            [[side * 3.1, 0, -half], [side * 3.1, 0, half]], 0.2, YELLOW, 0.034,
                            dash=[1.5, 1.0]))
    for z, label in ((-half, "Start"), (half, "End")):
        paint.append(ribbon("Threshold" + label, [[-3.4, 0, z], [3.4, 0, z]], 0.6, RED, 0.036,
                            dash=[0.6, 0.4]))
    return paint


SCHOOL_LENGTH = 30.0
CROSSING_LENGTH = 20.0
CENTRE_LENGTH = 40.0
RAILS_STOP_LENGTH = 14.0


def write_zone_kits():
    kits = {}
    h = SCHOOL_LENGTH / 2
    kits["school"] = write_template("zones/school", zone_kit(
        "SchoolZone",
        "Children about: slow to 8 for 2 seconds. Origin at the zone's centre on the road's centre "
        "line; signs face the traffic of both directions.",
        SCHOOL_LENGTH, zone_component(SCHOOL_LENGTH, "NoDanger", 8.0, 2.0, 100.0), zigzag_paint(SCHOOL_LENGTH),
        [sign("school", 4.9, -h - 6), sign("speed_limit", 4.9, -h + 0.5),
         sign("school", -4.9, h + 6, False), sign("speed_limit", -4.9, h - 0.5, False)]))
    h = CROSSING_LENGTH / 2
    kits["crossing"] = write_template("zones/pedestrian_crossing", zone_kit(
        "PedestrianCrossingZone",
        "The approach to a zebra crossing, which lies just past the zone's end: slow to 8 for 1.5 "
        "seconds. Origin at the zone's centre.",
        CROSSING_LENGTH, zone_component(CROSSING_LENGTH, "NoDanger", 8.0, 1.5, 100.0), [],
        [sign("pedestrian_crossing", 4.9, -h), sign("pedestrian_crossing", -4.9, h + 4.0, False)]))
    h = CENTRE_LENGTH / 2
    kits["centre"] = write_template("zones/village_centre", zone_kit(
        "VillageCentreZone",
        "The village centre, paved in cobbles: slow to 8 for 3 seconds. Origin at the zone's centre.",
        CENTRE_LENGTH, zone_component(CENTRE_LENGTH, "NoDanger", 8.0, 3.0, 80.0), zigzag_paint(CENTRE_LENGTH),
        [sign("speed_limit", 4.9, -h + 0.5), sign("speed_limit", -4.9, h - 0.5, False)]))
    h = RAILS_STOP_LENGTH / 2
    kits["rails_stop"] = write_template("zones/rails_stop", zone_kit(
        "RailsStopZone",
        "The stop zone before a level crossing, across both lanes of the direction of travel: a "
        "car that leaves it without once having slowed to 1.5 ends the run. Origin at the zone's "
        "centre; the stop line is its far edge.",
        RAILS_STOP_LENGTH, zone_component(RAILS_STOP_LENGTH, "NotStoppingBeforeRails", 1.5, 0.5, 100.0),
        [ribbon("StopLine", [[0, 0, h - 0.25], [3.5, 0, h - 0.25]], 0.5, WHITE, 0.035),
         ribbon("StopText", [[0.4, 0, h - 3.0], [3.1, 0, h - 3.0]], 1.2, WHITE, 0.035, dash=[0.4, 0.3])],
        [sign("stop", 4.9, h - 0.5), sign("level_crossing", 5.6, h - 2.5),
         sign("no_overtaking", 4.9, -h - 8)]))
    kits["rails_oncoming"] = write_template("zones/rails_stop_oncoming", zone_kit(
        "RailsStopZoneOncoming",
        "Where oncoming traffic slows before the level crossing, on lane 1 only. Not a fault for "
        "anybody. Origin at the zone's centre; its stop line is the near edge.",
        RAILS_STOP_LENGTH, zone_component(RAILS_STOP_LENGTH, "NoDanger", 1.5, 0.5, 0.0, path=1),
        [ribbon("StopLine", [[-3.5, 0, -h + 0.25], [0, 0, -h + 0.25]], 0.5, WHITE, 0.035)],
        [sign("stop", -4.9, -h + 0.5, False), sign("level_crossing", -5.6, -h + 2.5, False)],
        collider_x=-1.75, collider_width=3.6))
    return kits


def write_rail_templates():
    track = {
        "name": "RailTrack",
        "comment": "One track across the road, running along local x; the road crosses it at x = 0.",
        "children": [
            ribbon("Ballast", [[-190, 0, 0], [190, 0, 0]], 3.6, [0.42, 0.40, 0.38], 0.01),
            ribbon("Sleepers", [[-190, 0, 0], [190, 0, 0]], 2.6, [0.36, 0.25, 0.16], 0.06,
                   dash=[0.26, 0.39]),
            ribbon("CrossingPanels", [[-4.2, 0, 0], [4.2, 0, 0]], 3.2, [0.50, 0.50, 0.48], 0.05),
            box("RailNear", [0, 0.09, -0.7175], [380, 0.15, 0.08], [0.55, 0.55, 0.58]),
            box("RailFar", [0, 0.09, 0.7175], [380, 0.15, 0.08], [0.55, 0.55, 0.58]),
        ],
    }
    # The crossing itself (barriers, lights, rails zone, controller) is authored by hand.
    return write_template("rail_track", track), RAIL_CROSSING_TEMPLATE


# ---------------------------------------------------------------- decorations

SCENERY = "templates/scenery/"


def placed(name, template, yaw):
    """A template turned about y: spawn nodes cannot turn what they spawn."""
    if "/" not in template:
        template = SCENERY + template
    return write_template("placed/" + name, {
        "name": name,
        "children": [{"template": template, "rotation": [0, yaw, 0]}],
    })


class Decor:
    """A kind of decoration: the spawn tree that makes it and the room it needs."""

    def __init__(self, node, half_x, half_z, clearance, side=0, step=None, anchor=0.0):
        self.node = node          # name of a shared spawn tree
        self.anchor = anchor      # spawn point relative to the middle of the room, along z
        self.half_x = half_x      # half extent across the road
        self.half_z = half_z      # half extent along the road
        self.clearance = clearance  # gap from the road's centre line to the near edge
        self.side = side          # 1 right only, -1 left only, 0 either
        self.step = step or 2 * half_z


def shared_catalogue():
    """Randomizers and the spawn trees that every theme shares."""
    randomizers = {
        "tree": {"minScaleMultiplier": [0.8, 0.8, 0.8], "maxScaleMultiplier": [1.25, 1.4, 1.25],
                 "rotateY": True},
        "shrub": {"minScaleMultiplier": [0.7, 0.7, 0.7], "maxScaleMultiplier": [1.3, 1.2, 1.3],
                  "rotateY": True},
        "rock": {"minScaleMultiplier": [0.6, 0.5, 0.6], "maxScaleMultiplier": [1.4, 1.2, 1.4],
                 "rotateY": True},
        "bale": {"minScaleMultiplier": [0.9, 0.9, 0.9], "maxScaleMultiplier": [1.1, 1.1, 1.1],
                 "rotateY": True},
        "hill": {"minScaleMultiplier": [0.8, 0.6, 0.8], "maxScaleMultiplier": [1.2, 1.1, 1.2],
                 "rotateY": False},
        "upright": {"minScaleMultiplier": [1, 1, 1], "maxScaleMultiplier": [1, 1, 1], "rotateY": False},
    }
    face_left = {k: placed(k + "_facing_left", k, -90) for k in (
        "block_of_flats", "office", "shop", "house_small", "house_small_brown", "house_large",
        "farm_barn", "street_lamp")}
    face_right = {k: placed(k + "_facing_right", k, 90) for k in (
        "block_of_flats", "office", "shop", "house_small", "house_small_brown", "house_large",
        "farm_barn", "street_lamp")}
    along = {k: placed(k + "_along_road", k, 90) for k in ("fence", "fence_city", "hedge")}
    no_overtaking = placed("sign_no_overtaking", "templates/signs/no_overtaking", 180)
    village_sign = placed("sign_village", "templates/signs/village", 180)
    village_sign_back = placed("sign_village_oncoming", "templates/signs/village", 0)

    def node(possible, randomizer=None, children=None, mode="AND", reset=False, comment=None):
        n = {}
        if comment:
            n["comment"] = comment
        if reset:
            n["resetRotationAfterSpawn"] = True
        if randomizer:
            n["transformRandomizer"] = randomizer
        n["possibleSegments"] = [{"prefab": p, "rngWeight": w} for p, w in possible]
        if children:
            n["subsegmentMode"] = mode
            n["Subsegments"] = children
        return n

    def fence_run(prefab, count, step):
        return node([(prefab, 1)], children=[
            {"position": [0, 0, step * i], "segment": {"possibleSegments": [{"prefab": prefab}]},
             "chanceToNotSpawn": 0.05} for i in range(1, count)],
            comment="%d sections in a row along the road, the first at the spawn point." % count)

    trees = {
        # Forest
        "forest_tree": node([(SCENERY + "tree_pine", 4), (SCENERY + "tree_pine_small", 2),
                             (SCENERY + "tree_leafy", 2)], "tree"),
        "forest_undergrowth": node([(SCENERY + "bush", 3), (SCENERY + "rock", 2)], "shrub"),
        "forest_cluster": node(
            [(SCENERY + "tree_pine", 3), (SCENERY + "tree_leafy", 1)], "tree",
            [{"position": [2.8, 0, 1.6], "segment": "forest_tree"},
             {"position": [-1.8, 0, -2.4], "segment": "forest_undergrowth"},
             {"position": [0, 0, 0], "segment": None}], mode="OR",
            comment="A tree with, now and then, one companion: another tree or some undergrowth."),
        "forest_hill": node([(SCENERY + "hill_forest", 1)], "hill"),
        # City
        "city_tall_right": node([(face_left["block_of_flats"], 2), (face_left["office"], 1)]),
        "city_tall_left": node([(face_right["block_of_flats"], 2), (face_right["office"], 1)]),
        "city_shop_right": node([(face_left["shop"], 1)]),
        "city_shop_left": node([(face_right["shop"], 1)]),
        "city_lamp_right": node([(face_left["street_lamp"], 1)]),
        "city_lamp_left": node([(face_right["street_lamp"], 1)]),
        "city_tree": node([(SCENERY + "tree_street", 1)], "shrub"),
        "city_hedge": fence_run(along["hedge"], 4, 3.0),
        "city_railing": fence_run(along["fence_city"], 5, 4.0),
        # Valley
        "valley_field": node([(SCENERY + "field_wheat", 3), (SCENERY + "field_green", 2),
                              (SCENERY + "field_rapeseed", 2)], "upright",
                             [{"position": [-4, 0, -6], "segment": "valley_bale", "chanceToNotSpawn": 0.5},
                              {"position": [3, 0, 5], "segment": "valley_bale", "chanceToNotSpawn": 0.6},
                              {"position": [5, 0, -9], "segment": "valley_bale", "chanceToNotSpawn": 0.7}],
                             comment="A field, sometimes with hay bales on it."),
        "valley_bale": node([(SCENERY + "hay_bale", 1)], "bale"),
        "valley_tree": node([(SCENERY + "tree_leafy_valley", 3), (SCENERY + "bush_valley", 2)], "tree"),
        "valley_pole": node([(SCENERY + "pole", 1)]),
        "valley_hill": node([(SCENERY + "hill", 1)], "hill"),
        "valley_barn_right": node([(face_left["farm_barn"], 1)]),
        "valley_barn_left": node([(face_right["farm_barn"], 1)]),
        "valley_fence": fence_run(along["fence"], 6, 4.0),
        # Village
        "village_house_right": node([(face_left["house_small"], 3), (face_left["house_small_brown"], 2),
                                     (face_left["house_large"], 2)]),
        "village_house_left": node([(face_right["house_small"], 3), (face_right["house_small_brown"], 2),
                                    (face_right["house_large"], 2)]),
        "village_barn_right": node([(face_left["farm_barn"], 1)]),
        "village_barn_left": node([(face_right["farm_barn"], 1)]),
        "village_tree": node([(SCENERY + "tree_leafy_valley", 3), (SCENERY + "tree_pine", 1),
                              (SCENERY + "bush", 1)], "tree"),
        "village_fence": fence_run(along["fence"], 4, 4.0),
        "village_hedge": fence_run(along["hedge"], 4, 3.0),
        "village_pole": node([(SCENERY + "pole", 1)]),
        "village_lamp_right": node([(face_left["street_lamp"], 1)]),
        "village_lamp_left": node([(face_right["street_lamp"], 1)]),
        # Signs and road objects: they belong to the road, so they keep their place when a
        # straight's decorations are turned round.
        "sign_no_overtaking": node([(no_overtaking, 1)], reset=True),
        "sign_village": node([(village_sign, 1)], reset=True),
        "sign_village_oncoming": node([(village_sign_back, 1)], reset=True),
    }
    return randomizers, trees


def run(node, count, step, clearance, row_step=None):
    """A run of fence or hedge sections along the road, spawned from its first section."""
    half_z = count * step / 2
    return Decor(node, 0.4, half_z, clearance, step=row_step or 2 * half_z + 2, anchor=-half_z + step / 2)


# Rows of decorations, nearest the road first; each row keeps clear of the rows inside it.
DECOR = {
    "Forest": [
        [Decor("forest_cluster", 5.0, 5.0, 3.0), Decor("forest_undergrowth", 1.3, 1.3, 2.0, step=4.0),
         Decor("forest_tree", 2.6, 2.6, 2.5, step=5.0)],
        [Decor("forest_cluster", 5.0, 5.0, 13.5), Decor("forest_tree", 2.6, 2.6, 13.5, step=5.0)],
        [Decor("forest_tree", 2.6, 2.6, 24.0, step=6.0)],
        [Decor("forest_hill", 20.0, 15.0, 30.0, step=40.0)],
    ],
    "City": [
        [Decor("city_lamp", 0.3, 1.0, 0.6, step=20.0)],
        [Decor("city_shop", 5.6, 5.2, 3.8, step=11.0), Decor("city_tall", 8.1, 12.0, 3.8, step=25.0),
         Decor("city_tree", 1.4, 1.4, 3.8, step=6.0), run("city_railing", 5, 4.0, 3.8)],
        [Decor("city_tall", 8.1, 12.0, 21.0, step=25.0)],
    ],
    "Valley": [
        [Decor("valley_pole", 0.9, 0.2, 2.5, side=1, step=25.0), Decor("valley_tree", 2.7, 2.3, 3.5, step=9.0)],
        [run("valley_fence", 6, 4.0, 10.0)],
        [Decor("valley_field", 12.5, 16.0, 11.0, step=32.0), Decor("valley_barn", 6.5, 4.5, 11.0, step=12.0)],
        [Decor("valley_hill", 20.0, 15.0, 38.0, step=40.0)],
    ],
    "Village": [
        [Decor("village_lamp", 0.3, 1.0, 0.3, step=25.0), Decor("village_pole", 0.9, 0.2, 1.0, side=-1, step=25.0)],
        [run("village_hedge", 4, 3.0, 1.6), run("village_fence", 4, 4.0, 1.6)],
        [Decor("village_house", 4.5, 5.5, 3.2, step=13.0), Decor("village_barn", 6.5, 4.5, 3.2, step=11.0),
         Decor("village_tree", 2.7, 2.3, 3.2, step=6.0)],
        [Decor("village_tree", 2.7, 2.3, 16.5, step=7.0)],
    ],
}
# How often each kind is chosen for a slot of its row; and how often a chosen slot stays empty.
DECOR_WEIGHTS = {
    "forest_cluster": 3, "forest_undergrowth": 1, "forest_tree": 2, "forest_hill": 1,
    "city_lamp": 1, "city_shop": 3, "city_tall": 2, "city_tree": 1, "city_railing": 1,
    "valley_pole": 1, "valley_tree": 1, "valley_fence": 1, "valley_field": 4, "valley_barn": 1,
    "valley_hill": 1,
    "village_lamp": 1, "village_pole": 1, "village_hedge": 1, "village_fence": 1, "village_house": 5,
    "village_barn": 1, "village_tree": 2,
}
DECOR_SKIP = {
    "forest_cluster": 0.2, "forest_undergrowth": 0.3, "forest_tree": 0.3, "forest_hill": 0.6,
    "city_lamp": 0.0, "city_shop": 0.1, "city_tall": 0.1, "city_tree": 0.3, "city_railing": 0.3,
    "valley_pole": 0.0, "valley_tree": 0.5, "valley_fence": 0.4, "valley_field": 0.1, "valley_barn": 0.2,
    "valley_hill": 0.5,
    "village_lamp": 0.0, "village_pole": 0.0, "village_hedge": 0.3, "village_fence": 0.3,
    "village_house": 0.1, "village_barn": 0.2, "village_tree": 0.3,
}
SIDED = {"city_tall", "city_shop", "city_lamp", "valley_barn", "village_house", "village_barn",
         "village_lamp"}


class Lcg:
    """A small fixed generator, so the layout is the same on every run of this script."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF

    def choose(self, options, weights):
        total = sum(weights)
        r = self.next() * total
        for option, weight in zip(options, weights):
            r -= weight
            if r <= 0:
                return option
        return options[-1]


def decorate(piece, rng):
    """Spawn points of decorations along both sides, clear of the road and of reserved spots."""
    profile = piece.profile
    points = []
    for side in (1, -1):
        for row in piece.decor_rows(side):
            _, kinds, z_from, z_to = row
            z = z_from
            while z < z_to:
                options = [k for k in kinds if k.side in (0, side)]
                kind = rng.choose(options, [DECOR_WEIGHTS[k.node] for k in options])
                z_centre = z + kind.half_z
                if z_centre + kind.half_z > z_to + 2.0:
                    z += 1.0
                    continue
                if piece.reserved(z_centre - kind.half_z, z_centre + kind.half_z, side, kind.clearance):
                    z += 2.0
                    continue
                low, high = z_centre - kind.half_z - 1, z_centre + kind.half_z + 1
                edge = profile.extreme_x(low, high, side)
                # Across a slanted stretch the road's edge lies further out than its half width.
                zs = [min(profile.z1, max(profile.z0, low + (high - low) * i / 16)) for i in range(17)]
                widening = max(math.hypot(1.0, profile.slope(z)) for z in zs)
                x = edge + side * (ROAD_HALF_WIDTH * widening + kind.clearance + kind.half_x)
                name = kind.node + (("_right" if side > 0 else "_left") if kind.node in SIDED else "")
                points.append({"position": [x, 0, z_centre + kind.anchor], "segment": name,
                               "chanceToNotSpawn": DECOR_SKIP[kind.node]})
                z += max(kind.step, 2 * kind.half_z)
    return points


# ---------------------------------------------------------------- pieces


class Piece:
    def __init__(self, name, theme, segment_type, length, kind="straight", amount=0.0,
                 allow180=False, from_theme=None):
        self.name = name
        self.theme = theme
        self.from_theme = from_theme
        self.segment_type = segment_type
        self.profile = Profile(length, kind, amount)
        self.allow180 = allow180
        self.no_overtaking = []
        self.zebras = []
        self.cobbles = []
        self.kits = []        # (kit id, z centre)
        self.signs = []       # (spawn tree, x, z)
        self.reserved_spots = []  # (z0, z1, side, depth): keep decorations out
        self.track_z = None
        self.hazards = []     # (hand-authored template id, z centre)
        p = self.profile
        if kind != "straight":
            self.no_overtaking.append((p.z0 + 1.0, p.z1 - 1.0))
            self.signs.append(("sign_no_overtaking", 4.9, p.z0 + 1.0))
            self.reserve(p.z0 - 1, p.z0 + 3, 1, 4)

    def reserve(self, z0, z1, side, depth):
        self.reserved_spots.append((z0, z1, side, depth))

    def reserved(self, z0, z1, side, clearance):
        """Whether a decoration over z0..z1 on that side, clearance from the road, would stand
        on a reserved spot (a sign, a zone's signs, the track)."""
        for a, b, s, depth in self.reserved_spots:
            if (s == 0 or s == side) and z0 < b and z1 > a and clearance < depth:
                return True
        return False

    def verge_runs(self):
        p = self.profile
        if self.from_theme:
            middle = (p.z0 + p.z1) / 2
            return [(p.z0, middle, self.from_theme), (middle, p.z1, self.theme)]
        return [(p.z0, p.z1, self.theme)]

    def decor_rows(self, side):
        p = self.profile
        if self.from_theme:
            middle = (p.z0 + p.z1) / 2
            rows = [(self.from_theme, kinds, p.z0, middle) for kinds in DECOR[self.from_theme]]
            rows += [(self.theme, kinds, middle, p.z1) for kinds in DECOR[self.theme]]
            return rows
        return [(self.theme, kinds, p.z0, p.z1) for kinds in DECOR[self.theme]]


def add_school(piece, z_centre):
    h = SCHOOL_LENGTH / 2
    piece.kits.append(("school", z_centre))
    piece.reserve(z_centre - h - 8, z_centre + h + 8, 0, 2.5)


def add_crossing(piece, zebra_z):
    h = CROSSING_LENGTH / 2
    piece.zebras.append(zebra_z)
    piece.no_overtaking.append((zebra_z - 16.0, zebra_z + 1.5))
    piece.kits.append(("crossing", zebra_z - 1.5 - h))
    piece.reserve(zebra_z - 1.5 - 2 * h - 2, zebra_z + 6, 0, 2.5)


def add_centre(piece, z_centre):
    h = CENTRE_LENGTH / 2
    piece.cobbles.append((z_centre - h, z_centre + h))
    piece.kits.append(("centre", z_centre))
    piece.reserve(z_centre - h - 1, z_centre - h + 2, 0, 2.5)
    piece.reserve(z_centre + h - 2, z_centre + h + 1, 0, 2.5)


def add_rails(piece, track_z):
    h = RAILS_STOP_LENGTH / 2
    piece.track_z = track_z
    piece.no_overtaking.append((piece.profile.z0 + 1.0, track_z + 8.0))
    piece.kits.append(("rails_stop", track_z - 3.0 - h))
    piece.kits.append(("rails_oncoming", track_z + 3.0 + h))
    piece.reserve(track_z - 6.0, track_z + 6.0, 0, 999)          # the track and its trains
    piece.reserve(track_z - 3.0 - 2 * h - 10, track_z - 3.0, 1, 3.5)  # the signs, both sides
    piece.reserve(track_z + 3.0, track_z + 3.0 + 2 * h, -1, 3.5)


def pieces():
    result = []
    themes = ["Forest", "City", "Valley", "Village"]
    prefixes = {"Forest": "forest", "City": "city", "Valley": "valley", "Village": "village"}
    for theme in themes:
        t = prefixes[theme]
        result.append(Piece(t + "_straight", theme, "straight", 40, allow180=True))
        result.append(Piece(t + "_straight_long", theme, "straight", 50))
        result.append(Piece(t + "_left", theme, "left", 50, "shift", -10.0))
        result.append(Piece(t + "_right", theme, "right", 50, "shift", 10.0))
        result.append(Piece(t + "_bend", theme, "gay", 60, "bow", -9.0 if theme in ("Forest", "Valley") else 8.0))
        rails = Piece(t + "_rails", theme, "rails", 50)
        add_rails(rails, -2.0)
        result.append(rails)
    city_crossing = Piece("city_crossing", "City", "straight", 40)
    add_crossing(city_crossing, 12.0)
    city_crossing.hazards.append((TRAFFIC_LIGHTS_TEMPLATE, 12.0))
    city_school = Piece("city_school", "City", "straight", 50)
    add_school(city_school, -5.0)
    village_centre = Piece("village_centre", "Village", "straight", 60)
    add_centre(village_centre, -10.0)
    village_school = Piece("village_school", "Village", "straight", 50)
    add_school(village_school, -5.0)
    village_crossing = Piece("village_crossing", "Village", "straight", 40)
    add_crossing(village_crossing, 12.0)
    valley_bend_long = Piece("valley_bend_long", "Valley", "gay", 60, "bow", 7.0)
    forest_right_long = Piece("forest_right_long", "Forest", "right", 60, "shift", 14.0)
    result += [city_crossing, city_school, village_centre, village_school, village_crossing,
               valley_bend_long, forest_right_long]
    for source in themes:
        for target in themes:
            if source == target:
                continue
            piece = Piece("%s_to_%s" % (prefixes[source], prefixes[target]), target, "none", 40,
                          from_theme=source)
            if target == "Village":
                piece.signs.append(("sign_village", 4.9, 2.0))
                piece.reserve(0, 4, 1, 3.0)
            if source == "Village":
                piece.signs.append(("sign_village_oncoming", -4.9, -2.0))
                piece.reserve(-4, 0, -1, 3.0)
            result.append(piece)
    return result


CHANCE_REDUCTION = {"none": 1.0, "straight": 0.1, "gay": 0.5, "right": 0.5, "left": 0.5, "rails": 0.8}


def successors(piece, by_theme):
    """Weights: mostly the same landscape; now and then a transition into another one."""
    theme = piece.theme
    own = by_theme[theme]
    entries = []
    if piece.segment_type == "none":
        # Just arrived: settle into the landscape before anything special.
        for other in own:
            if other.from_theme:
                continue
            weight = {"straight": 4, "left": 2, "right": 2, "gay": 1}.get(other.segment_type, 0)
            if other.kits:
                weight = 1
            if weight:
                entries.append((other.name, weight))
        return entries
    for other in own:
        if other.from_theme:
            continue
        if other.kits and other.segment_type == "straight":
            weight = 2
        else:
            weight = {"straight": 5, "left": 3, "right": 3, "gay": 2, "rails": 2}[other.segment_type]
            if other.name.endswith("_long"):
                weight = 3 if other.segment_type == "straight" else 1
        entries.append((other.name, weight))
    for other in sorted(by_theme.values(), key=lambda ps: ps[0].theme):
        for transition in other:
            if transition.from_theme == theme:
                entries.append((transition.name, 3))
    return entries


# ---------------------------------------------------------------- the catalogue


def piece_tree(piece, road_template, ground_ids, kits, track_id, spot_id, rng):
    p = piece.profile
    children = []

    def ground(theme, length, z_centre):
        x = (p.x(z_centre - length / 2) + p.x(z_centre + length / 2)) / 2
        return {"position": [x, 0, z_centre],
                "segment": {"resetRotationAfterSpawn": True,
                            "possibleSegments": [{"prefab": ground_ids[(theme, length)]}]}}

    if piece.from_theme:
        half = p.length / 2
        children.append(ground(piece.from_theme, half, p.z0 + half / 2))
        children.append(ground(piece.theme, half, p.z1 - half / 2))
    else:
        children.append(ground(piece.theme, p.length, (p.z0 + p.z1) / 2))
    for kit, z in piece.kits:
        children.append({"position": [p.x(z), 0, z],
                         "segment": {"resetRotationAfterSpawn": True,
                                     "possibleSegments": [{"prefab": kits[kit]}]}})
    if piece.track_z is not None:
        children.append({"position": [p.x(piece.track_z), 0, piece.track_z],
                         "segment": {"resetRotationAfterSpawn": True,
                                     "possibleSegments": [{"prefab": track_id}]}})
        children.append({"position": [p.x(piece.track_z), 0, piece.track_z + TRACK_TO_CONTROLLER],
                         "segment": {"comment": "The rail crossing: barriers, rails zone, controller.",
                                     "resetRotationAfterSpawn": True,
                                     "possibleSegments": [{"prefab": spot_id}]}})
    for template, z in piece.hazards:
        children.append({"position": [p.x(z), 0, z],
                         "segment": {"resetRotationAfterSpawn": True,
                                     "possibleSegments": [{"prefab": template}]}})
    for tree, x, z in piece.signs:
        children.append({"position": [p.x(z) + x, 0, z], "segment": tree})
    children += decorate(piece, rng)
    return {
        "comment": "The road piece, then its ground, road objects and decorations around it.",
        "resetRotationAfterSpawn": True,
        "possibleSegments": [{"prefab": road_template}],
        "subsegmentMode": "AND",
        "Subsegments": children,
    }


def main():
    if os.path.isdir(ROAD_DIR):
        shutil.rmtree(ROAD_DIR)
    os.makedirs(CATALOGUE_DIR, exist_ok=True)
    rng = Lcg(20240611)

    kits = write_zone_kits()
    track_id, spot_id = write_rail_templates()
    randomizers, shared_trees = shared_catalogue()

    all_pieces = pieces()
    by_theme = {}
    for piece in all_pieces:
        by_theme.setdefault(piece.theme, []).append(piece)

    ground_ids = {}
    for piece in all_pieces:
        lengths = [piece.profile.length / 2] if piece.from_theme else [piece.profile.length]
        for theme in filter(None, (piece.theme, piece.from_theme)):
            for length in lengths:
                if (theme, length) not in ground_ids:
                    ground_ids[(theme, length)] = write_template(
                        "ground/%s_%g" % (theme.lower(), length), ground_template(theme, length))

    files = {"Forest": {}, "City": {}, "Valley": {}, "Village": {}, "transitions": {}}
    trees_by_file = {k: {} for k in files}
    for piece in all_pieces:
        p = piece.profile
        road_id = write_template("pieces/" + piece.name, road_piece_template(piece))
        tree_name = piece.name + "_content"
        target = "transitions" if piece.from_theme else piece.theme
        trees_by_file[target][tree_name] = piece_tree(piece, road_id, ground_ids, kits, track_id,
                                                      spot_id, rng)
        start = p.point(p.z0)
        entrance = [(start[0] - 0.0) / 2, 0.0, (start[2] - EXIT_Z) / 2]
        paths = lane_paths(piece.profile)
        for path in paths:
            assert abs(path[0][0] - path[1][0]) < 1e-9 and abs(path[-1][0] - path[-2][0]) < 1e-9
        files[target][piece.name] = {
            "comment": describe(piece),
            "segment": tree_name,
            "theme": piece.theme,
            "segmentType": piece.segment_type,
            "allow180Rotation": piece.allow180,
            "chanceReduction": CHANCE_REDUCTION[piece.segment_type],
            "Path": [{"comment": "lane 0, the right-hand lane", "bezier": paths[0]},
                     {"comment": "lane 1, the oncoming lane", "bezier": paths[1]}],
            "Entrance": {"position": entrance, "angle": [0, 0, 0]},
            "Exit": {"position": [0, 0, EXIT_Z], "angle": [0, 0, 0]},
            "nextPossibleMainSegments": [{"nextPossibleMainSegment": n, "rngWeight": w}
                                         for n, w in successors(piece, by_theme)],
        }

    write_json(os.path.join(CATALOGUE_DIR, "shared.json"), {
        "comment": "Generated by tools/generate_catalogue.py. Randomizers and the spawn trees that "
                   "every landscape shares: decorations, signs.",
        "randomizers": randomizers,
        "spawnTrees": shared_trees,
    })
    names = ["shared.json"]
    for key, segments in files.items():
        file_name = key.lower() + ".json"
        names.append(file_name)
        write_json(os.path.join(CATALOGUE_DIR, file_name), {
            "comment": "Generated by tools/generate_catalogue.py. Segment templates and their "
                       "spawn trees: " + ("the transitions between landscapes." if key == "transitions"
                                          else "the %s landscape." % key),
            "spawnTrees": trees_by_file[key],
            "segments": segments,
        })
    write_json(os.path.join(CATALOGUE_DIR, "catalogue.json"), {
        "comment": "The segment catalogue, generated by tools/generate_catalogue.py: the files "
                   "read in order; names are shared by all of them.",
        "files": ["catalogue/" + n for n in names],
    })
    write_json(os.path.join(ROAD_DIR, "segment_manager.json"), {
        "name": "SegmentManager",
        "comment": "The road window: seven segments (one behind the player's, the player's, five "
                   "ahead), starting in the forest.",
        "components": [{"type": "SegmentManager", "catalogue": "catalogue/catalogue",
                        "startingSegment": "forest_straight", "StartingSegments": 7,
                        "playerPrefab": None, "carPrefab": None}],
    })
    write_json(os.path.join(ROAD_DIR, "obstacle_manager.json"), {
        "name": "ObstacleManager",
        "components": [{"type": "ObstacleManager"}],
    })
    print("%d segment templates, %d road templates" % (
        len(all_pieces), sum(len(f) for _, _, f in os.walk(ROAD_DIR))))


def describe(piece):
    p = piece.profile
    if p.kind == "shift":
        shape = "moves %g m to the %s" % (abs(p.amount), "right" if p.amount > 0 else "left")
    elif p.kind == "bow":
        shape = "bows %g m to the %s and back" % (abs(p.amount), "right" if p.amount > 0 else "left")
    else:
        shape = "straight"
    text = "%s, %g m, %s" % (piece.theme, p.length, shape)
    if piece.from_theme:
        text += ", from %s into %s" % (piece.from_theme, piece.theme)
    features = {"school": "school zone", "crossing": "pedestrian crossing",
                "centre": "village centre", "rails_stop": "level crossing"}
    for kit, _ in piece.kits:
        if kit in features:
            text += ", " + features[kit]
    return text + "."


if __name__ == "__main__":
    main()
