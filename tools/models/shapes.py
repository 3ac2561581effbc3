"""Building blocks for the procedural model templates.

Every helper returns template JSON nodes (plain dicts). Sizes are metres, positions are the
centre of a part in its parent's space, rotations are Euler degrees (applied z, then x, then y).
The unit meshes are centred, one metre across: scaling a part by its size gives its extent.
"""

import math

MASK = "Shader Graphs/MaskShader"
UNLIT = "unlit"


def _r(values):
    return [round(float(v), 4) + 0.0 for v in values]


def part(name, mesh, pos, size, color, rot=None, shader=None, segments=None):
    """One mesh part: `size` is the scale of the unit mesh."""
    component = {"type": "MeshRenderer", "mesh": mesh, "color": _r(color)}
    if shader is not None:
        component["shader"] = shader
    if segments is not None:
        component["segments"] = segments
    node = {"name": name, "position": _r(pos)}
    if rot is not None and any(abs(a) > 1e-9 for a in rot):
        node["rotation"] = _r(rot)
    node["scale"] = _r(size)
    node["components"] = [component]
    return node


def box(name, x0, x1, y0, y1, z0, z1, color, shader=None):
    """An axis-aligned box from its extents."""
    return part(name, "box", ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                (x1 - x0, y1 - y0, z1 - z0), color, shader=shader)


def group(name, children, pos=None, rot=None, components=None, active=None, comment=None):
    node = {"name": name}
    if comment is not None:
        node["comment"] = comment
    if active is not None:
        node["active"] = active
    if pos is not None:
        node["position"] = _r(pos)
    if rot is not None:
        node["rotation"] = _r(rot)
    if components:
        node["components"] = components
    node["children"] = children
    return node


def sprite(name, pos, color, size, additive=True, rot=None):
    node = {"name": name, "position": _r(pos)}
    if rot is not None:
        node["rotation"] = _r(rot)
    node["components"] = [{"type": "SpriteRenderer", "color": _r(color), "size": _r(size),
                           "additive": additive}]
    return node


# ---- recurring shapes ----

def wheel(name, x, z, radius, width, color, segments=None):
    """A wheel or axle: a cylinder turned so that its axis runs along x, standing on y = 0."""
    return part(name, "cylinder", (x, radius, z), (2 * radius, width, 2 * radius), color,
                rot=(0, 0, 90), segments=segments)


def slope_x(name, x0, x1, y0, y1, z_face, run, color, shader=None):
    """A slope across the whole width (x0..x1) that falls from height y1 at z_face to y0 at
    z_face + run (run < 0 falls towards -z). It is the half of a wedge that sticks out of the
    face it is centred on, so the face must belong to an opaque part that hides the other half."""
    return part(name, "wedge", ((x0 + x1) / 2, (y0 + y1) / 2, z_face),
                (2 * abs(run), y1 - y0, x1 - x0), color, rot=(0, 90, 0), shader=shader)


def gable_roof(prefix, width, depth, wall_h, roof_h, overhang, thickness, wall_color,
               roof_color, ridge_along_x=True):
    """A pitched roof on walls of width (x) x depth (z) whose tops lie at wall_h: the gable
    ends in the wall colour and two roof boards with eaves that overhang the walls."""
    span = width if not ridge_along_x else depth  # the horizontal run across the ridge
    along = depth if not ridge_along_x else width
    half = span / 2
    angle = math.degrees(math.atan2(roof_h, half))
    a = math.radians(angle)
    slope_len = math.hypot(half, roof_h) + overhang
    parts = []
    if ridge_along_x:
        parts.append(part(prefix + "Gable", "wedge", (0, wall_h + roof_h / 2, 0),
                          (depth, roof_h, width), wall_color, rot=(0, 90, 0)))
    else:
        parts.append(part(prefix + "Gable", "wedge", (0, wall_h + roof_h / 2, 0),
                          (width, roof_h, depth), wall_color))
    sides = (("Front", 1), ("Back", -1)) if ridge_along_x else (("Right", 1), ("Left", -1))
    # Each board runs from a little beyond the ridge (so the two meet without a notch) down past
    # the eaves; its centre lies half way along that, out by half its thickness.
    extra = thickness * 0.6
    for side, sign in sides:
        along_slope = (slope_len - extra) / 2  # from the ridge, measured along the slope
        horiz = along_slope * math.cos(a)
        vert = roof_h - along_slope * math.sin(a)
        out_h = math.sin(a) * thickness / 2
        out_v = math.cos(a) * thickness / 2
        h = sign * (horiz + out_h)
        y = wall_h + vert + out_v
        if ridge_along_x:
            parts.append(part(prefix + "Roof" + side, "box", (0, y, h),
                              (along + 2 * overhang, thickness, slope_len + extra), roof_color,
                              rot=(sign * angle, 0, 0)))
        else:
            parts.append(part(prefix + "Roof" + side, "box", (h, y, 0),
                              (slope_len + extra, thickness, along + 2 * overhang), roof_color,
                              rot=(0, 0, -sign * angle)))
    return parts
