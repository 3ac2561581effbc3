#!/usr/bin/env python3
"""Draws the car menu's pictures of the seven player cars as icon recipes.

Each car template is seen from its left side (front to the right): boxes become rectangles,
wedges triangles and wheels discs, painted from the far side to the near side. Three
pictures per car:

  car_N_unlocked  the car in its own colours
  car_N_mask      the tinted panels in white, the other parts in their own colours, so that
                  the menu can lay it over the picture tinted with the chosen colour
  car_N_locked    a dark silhouette with lighter windows

Run from the repository root: python3 tools/car_pictures.py
"""
import json
import math
import os

CARS = 7
SIZE = (256, 112)  # design units of every picture
MARGIN = 6
TINTED = "Shader Graphs/MaskShader"
LOCKED_BODY = "#2e343d"
LOCKED_GLASS = "#56606d"


def hex_color(rgb):
    return "#" + "".join("%02x" % max(0, min(255, round(c * 255))) for c in rgb[:3])


def parts(template):
    """(depth, kind, shape points or circle, colour, tinted, glass) for every mesh part."""
    out = []
    for order, child in enumerate(template.get("children", [])):
        renderer = next((c for c in child.get("components", []) if c.get("type") == "MeshRenderer"),
                        None)
        if renderer is None:
            continue
        px, py, pz = child.get("position", [0, 0, 0])
        sx, sy, sz = child.get("scale", [1, 1, 1])
        rx, ry, rz = child.get("rotation", [0, 0, 0])
        mesh = renderer["mesh"]
        color = renderer.get("color", [1, 1, 1])
        tinted = renderer.get("shader") == TINTED
        glass = mesh in ("wedge",) or child["name"] in ("Cabin", "Glass", "SideWindows")
        if mesh == "cylinder" and abs(rz) == 90:
            shape = ("circle", (pz, py, sx / 2))
        elif mesh == "wedge" and abs(ry) == 90:
            shape = ("polygon", [(pz - sx / 2, py - sy / 2), (pz + sx / 2, py - sy / 2), (pz, py + sy / 2)])
        else:
            if mesh == "cylinder":
                hz, hy = (sy / 2, sz / 2) if abs(rx) == 90 else (sz / 2, sy / 2)
                rx = 0
            else:
                hz, hy = sz / 2, sy / 2
            a = math.radians(rx)
            corners = []
            for dz, dy in ((-hz, -hy), (hz, -hy), (hz, hy), (-hz, hy)):
                # A pitch turns the part in the side view: +x pitch lowers the front.
                corners.append((pz + dz * math.cos(a) + dy * math.sin(a),
                                py - dz * math.sin(a) + dy * math.cos(a)))
            shape = ("polygon", corners)
        out.append((-px, order, shape, color, tinted, glass))
    out.sort(key=lambda p: (p[0], p[1]))  # far side (+x) first
    return out


def bounds(car_parts):
    zs, ys = [], []
    for _, _, (kind, geometry), _, _, _ in car_parts:
        if kind == "circle":
            z, y, r = geometry
            zs += [z - r, z + r]
            ys += [y - r, y + r]
        else:
            zs += [p[0] for p in geometry]
            ys += [p[1] for p in geometry]
    return min(zs), max(zs), min(ys), max(ys)


def recipe(car_parts, fill_for, comment):
    z0, z1, y0, y1 = bounds(car_parts)
    scale = min((SIZE[0] - 2 * MARGIN) / (z1 - z0), (SIZE[1] - 2 * MARGIN) / (y1 - y0))
    # Centred across, standing on the bottom margin.
    offset_x = (SIZE[0] - (z1 - z0) * scale) / 2

    def point(z, y):
        return [round(offset_x + (z - z0) * scale, 2), round(SIZE[1] - MARGIN - (y - y0) * scale, 2)]

    shapes = []
    for part in car_parts:
        (kind, geometry) = part[2]
        fill = fill_for(part)
        if kind == "circle":
            z, y, r = geometry
            shapes.append({"circle": point(z, y) + [round(r * scale, 2)], "fill": fill})
        else:
            shapes.append({"polygon": [point(z, y) for z, y in geometry], "fill": fill})
    return {"comment": comment, "size": list(SIZE), "shapes": shapes}


def write_recipe(f, picture):
    f.write('{\n "comment": %s,\n "size": %s,\n "shapes": [\n' %
            (json.dumps(picture["comment"]), json.dumps(picture["size"])))
    f.write(",\n".join("  " + json.dumps(shape) for shape in picture["shapes"]))
    f.write("\n ]\n}\n")


def main():
    names = []
    for n in range(1, CARS + 1):
        with open("content/templates/cars/player_%d.json" % n) as f:
            template = json.load(f)
        car_parts = parts(template)
        kind = template["name"]
        pictures = {
            "unlocked": recipe(car_parts, lambda p: hex_color(p[3]),
                               "%s, seen from the left, in its own colours." % kind),
            "mask": recipe(car_parts, lambda p: "#ffffff" if p[4] else hex_color(p[3]),
                           "%s: the tinted panels in white for the chosen colour." % kind),
            "locked": recipe(car_parts, lambda p: LOCKED_GLASS if p[5] else LOCKED_BODY,
                             "%s as a locked silhouette." % kind),
        }
        for suffix, picture in pictures.items():
            name = "car_%d_%s" % (n - 1, suffix)
            names.append(name)
            with open("content/icons/cars/%s.json" % name, "w") as f:
                write_recipe(f, picture)
    with open("content/icons/cars/cars.json", "w") as f:
        json.dump({"comment": "Pictures of the player cars for the car menu, drawn into an atlas of their own. Generated by tools/car_pictures.py.",
                   "designSize": 128, "pixelsPerUnit": 1.25, "icons": names}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
