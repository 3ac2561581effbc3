"""Decorations beside the road: trees, buildings, fields, fences, poles, hills.

Each one stands on the ground (y = 0) at its origin and faces +z (its front, door or sign side
looks towards +z)."""

from palettes import CITY, FOREST, VALLEY, VILLAGE
from shapes import UNLIT, box, gable_roof, group, part, wheel

# Low-poly foliage: one sphere tessellation for all crowns, bushes and rocks keeps them in one
# batch and gives them visible facets.
FOLIAGE_SEGMENTS = 8


# ---- trees, bushes, rocks ----

def tree_pine(scale=1.0, colors=FOREST):
    s = scale
    return group("TreePine", [
        part("Trunk", "cylinder", (0, 1.0 * s, 0), (0.4 * s, 2.0 * s, 0.4 * s), colors["bark"]),
        part("Crown1", "cone", (0, 3.35 * s, 0), (4.4 * s, 4.5 * s, 4.4 * s), colors["pine_dark"]),
        part("Crown2", "cone", (0, 5.1 * s, 0), (3.4 * s, 3.8 * s, 3.4 * s), colors["pine"]),
        part("Crown3", "cone", (0, 6.8 * s, 0), (2.2 * s, 2.8 * s, 2.2 * s), colors["pine_light"]),
    ])


def tree_leafy(name="TreeLeafy", trunk=None, crowns=None, scale=1.0):
    s = scale
    trunk = trunk or FOREST["bark_light"]
    crowns = crowns or (FOREST["leaf_dark"], FOREST["leaf"], FOREST["leaf_light"])
    return group(name, [
        part("Trunk", "cylinder", (0, 1.6 * s, 0), (0.5 * s, 3.2 * s, 0.5 * s), trunk),
        part("Crown1", "sphere", (0, 4.4 * s, 0), (3.8 * s, 3.4 * s, 3.8 * s), crowns[0],
             segments=FOLIAGE_SEGMENTS),
        part("Crown2", "sphere", (1.0 * s, 3.9 * s, 0.5 * s), (2.6 * s, 2.4 * s, 2.6 * s),
             crowns[1], segments=FOLIAGE_SEGMENTS),
        part("Crown3", "sphere", (-0.7 * s, 5.3 * s, -0.4 * s), (2.4 * s, 2.2 * s, 2.4 * s),
             crowns[2], segments=FOLIAGE_SEGMENTS),
    ])


def tree_street():
    """A clipped street tree in a concrete planter: small, tidy crown."""
    return group("TreeStreet", [
        box("Planter", -0.7, 0.7, 0, 0.45, -0.7, 0.7, CITY["concrete_dark"]),
        part("Trunk", "cylinder", (0, 1.6, 0), (0.3, 2.6, 0.3), FOREST["bark"]),
        part("Crown", "sphere", (0, 3.8, 0), (2.6, 2.6, 2.6), CITY["street_tree"],
             segments=FOLIAGE_SEGMENTS),
    ])


def bush(name="Bush", colors=(FOREST["bush"], FOREST["bush_light"])):
    return group(name, [
        part("Clump1", "sphere", (0, 0.45, 0), (1.5, 1.1, 1.3), colors[0], segments=FOLIAGE_SEGMENTS),
        part("Clump2", "sphere", (0.55, 0.35, 0.25), (1.0, 0.8, 0.9), colors[1],
             segments=FOLIAGE_SEGMENTS),
        part("Clump3", "sphere", (-0.5, 0.32, -0.2), (0.9, 0.7, 0.8), colors[1],
             segments=FOLIAGE_SEGMENTS),
    ])


def hedge():
    """A trimmed hedge, 3 m along x."""
    return group("Hedge", [
        box("Hedge", -1.5, 1.5, 0, 1.1, -0.4, 0.4, CITY["hedge"]),
        box("Top", -1.45, 1.45, 1.1, 1.2, -0.35, 0.35, FOREST["bush_light"]),
    ])


def rock():
    return group("Rock", [
        part("Boulder", "sphere", (0, 0.25, 0), (1.8, 1.0, 1.3), FOREST["rock"], rot=(0, 25, 8),
             segments=FOLIAGE_SEGMENTS),
        part("Stone", "sphere", (0.85, 0.1, 0.45), (0.8, 0.5, 0.7), FOREST["rock_dark"],
             rot=(0, -30, 0), segments=FOLIAGE_SEGMENTS),
    ])


# ---- village buildings ----

def house_small(name="HouseSmall", wall=VILLAGE["wall_white"], roof=VILLAGE["roof_red"],
                ridge_along_x=True):
    w, d, h = 7.0, 6.0, 3.0
    children = [box("Walls", -w / 2, w / 2, 0, h, -d / 2, d / 2, wall)]
    children += gable_roof("", w, d, h, 2.3 if ridge_along_x else 2.8, 0.35, 0.16, wall, roof,
                           ridge_along_x)
    children += [
        box("Door", -0.5, 0.5, 0, 2.1, d / 2 - 0.05, d / 2 + 0.05, VILLAGE["door"]),
        # Each window pane runs through the house, so it shows on the front and the back.
        box("WindowLeft", -2.6, -1.4, 1.1, 2.2, -d / 2 - 0.04, d / 2 + 0.04, VILLAGE["window"]),
        box("WindowRight", 1.4, 2.6, 1.1, 2.2, -d / 2 - 0.04, d / 2 + 0.04, VILLAGE["window"]),
        box("Chimney", 1.6, 2.2, h + 1.0, h + 3.0, -1.0, -0.4, VILLAGE["chimney"]),
    ]
    return group(name, children)


def house_large():
    w, d, h = 10.0, 8.0, 5.8
    wall, roof = VILLAGE["wall_white"], VILLAGE["roof_brown"]
    children = [
        box("Plinth", -w / 2 - 0.05, w / 2 + 0.05, 0, 0.5, -d / 2 - 0.05, d / 2 + 0.05,
            VILLAGE["plinth"]),
        box("Walls", -w / 2, w / 2, 0.5, h, -d / 2, d / 2, wall),
    ]
    children += gable_roof("", w, d, h, 3.0, 0.45, 0.18, wall, roof, True)
    win = VILLAGE["window"]
    for label, x in (("Left", -3.4), ("Middle", 0.0), ("Right", 3.4)):
        if label != "Middle":
            children.append(box("Window" + label + "Ground", x - 0.6, x + 0.6, 1.3, 2.6,
                                -d / 2 - 0.04, d / 2 + 0.04, win))
        children.append(box("Window" + label + "Upper", x - 0.6, x + 0.6, 3.7, 4.9,
                            -d / 2 - 0.04, d / 2 + 0.04, win))
    children += [
        box("Door", -0.6, 0.6, 0.5, 2.7, d / 2 - 0.05, d / 2 + 0.06, VILLAGE["door"]),
        box("Chimney", -2.8, -2.1, h + 1.2, h + 3.6, -1.2, -0.5, VILLAGE["chimney"]),
    ]
    return group("HouseLarge", children)


def farm_barn():
    w, d, h = 8.0, 12.0, 4.5  # gable end (with the big door) faces +z
    wood, trim = VILLAGE["barn"], VILLAGE["barn_trim"]
    children = [box("Walls", -w / 2, w / 2, 0, h, -d / 2, d / 2, wood)]
    children += gable_roof("", w, d, h, 3.4, 0.4, 0.18, wood, VILLAGE["roof_dark"], False)
    door_w, door_h, z = 3.6, 3.8, d / 2
    children += [
        box("Door", -door_w / 2, door_w / 2, 0, door_h, z - 0.05, z + 0.05, VILLAGE["wood_dark"]),
        box("DoorFrame", -door_w / 2 - 0.15, door_w / 2 + 0.15, door_h, door_h + 0.2, z - 0.05,
            z + 0.07, trim),
        part("BraceA", "box", (0, door_h / 2, z + 0.07), (0.18, 5.0, 0.04), trim, rot=(0, 0, 43)),
        part("BraceB", "box", (0, door_h / 2, z + 0.07), (0.18, 5.0, 0.04), trim, rot=(0, 0, -43)),
        box("Loft", -0.6, 0.6, h + 0.5, h + 1.6, z - 0.05, z + 0.06, VILLAGE["wood_dark"]),
    ]
    return group("FarmBarn", children)


def fence():
    """A wooden fence section, 4 m along x; sections chain end to end every 4 m."""
    wood = VILLAGE["wood"]
    posts = [box("Post%d" % i, x - 0.06, x + 0.06, 0, 1.15, -0.06, 0.06, VILLAGE["wood_dark"])
             for i, x in enumerate((-1.94, 0.0, 1.94))]
    rails = [box("RailLow", -2.0, 2.0, 0.38, 0.5, 0.06, 0.1, wood),
             box("RailHigh", -2.0, 2.0, 0.82, 0.94, 0.06, 0.1, wood)]
    return group("Fence", posts + rails)


def fence_city():
    """A steel railing section, 4 m along x."""
    steel = CITY["steel"]
    return group("FenceCity", [
        box("Post0", -1.98, -1.9, 0, 1.0, -0.04, 0.04, CITY["steel_dark"]),
        box("Post1", 1.9, 1.98, 0, 1.0, -0.04, 0.04, CITY["steel_dark"]),
        box("TopRail", -2.0, 2.0, 0.94, 1.02, -0.05, 0.05, steel),
        box("MidRail", -2.0, 2.0, 0.5, 0.55, -0.03, 0.03, steel),
        box("Kerb", -2.0, 2.0, 0, 0.12, -0.06, 0.06, CITY["concrete_dark"]),
    ])


def pole():
    """A wooden utility pole with a crossarm across x."""
    return group("Pole", [
        part("Pole", "cylinder", (0, 4.0, 0), (0.26, 8.0, 0.26), VILLAGE["wood_dark"]),
        box("Crossarm", -0.9, 0.9, 7.3, 7.45, -0.07, 0.07, VILLAGE["wood"]),
        part("InsulatorLeft", "cylinder", (-0.75, 7.57, 0), (0.1, 0.2, 0.1), CITY["steel"]),
        part("InsulatorRight", "cylinder", (0.75, 7.57, 0), (0.1, 0.2, 0.1), CITY["steel"]),
    ])


def street_lamp():
    """A street lamp whose arm reaches out over +z."""
    return group("StreetLamp", [
        part("Pole", "cylinder", (0, 3.6, 0), (0.18, 7.2, 0.18), CITY["steel_dark"]),
        box("Arm", -0.05, 0.05, 6.95, 7.08, 0.0, 1.5, CITY["steel_dark"]),
        box("Head", -0.2, 0.2, 6.85, 7.12, 1.2, 1.85, CITY["steel"]),
        box("Glow", -0.16, 0.16, 6.8, 6.86, 1.25, 1.8, CITY["lamp_glow"], shader=UNLIT),
    ])


# ---- city buildings ----

def block_of_flats():
    """Five storeys of ribbon windows with a coloured stairwell; 24 m along the street (x)."""
    w, d = 24.0, 12.0
    concrete = CITY["concrete"]
    children = [box("Windows", -w / 2 + 0.1, w / 2 - 0.1, 0, 15.2, -d / 2 + 0.1, d / 2 - 0.1,
                    CITY["window"])]
    # The concrete bands between the window rows; the top one is the parapet.
    bands = [(0.0, 1.1), (2.4, 4.1), (5.4, 7.1), (8.4, 10.1), (11.4, 13.1), (14.4, 15.6)]
    for i, (y0, y1) in enumerate(bands):
        children.append(box("Band%d" % i, -w / 2, w / 2, y0, y1, -d / 2, d / 2, concrete))
    for i, x in enumerate((-6.0, 6.0)):
        children.append(box("Pier%d" % i, x - 0.3, x + 0.3, 0, 15.6, -d / 2 - 0.02, d / 2 + 0.02,
                            concrete))
    children += [
        box("Stairwell", -1.2, 1.2, 0, 16.4, d / 2 - 0.4, d / 2 + 0.15, CITY["panel_teal"]),
        box("Entrance", -1.6, 1.6, 2.3, 2.55, d / 2, d / 2 + 1.4, CITY["concrete_dark"]),
        box("Door", -0.7, 0.7, 0, 2.3, d / 2 + 0.1, d / 2 + 0.2, CITY["glass_dark"]),
    ]
    return group("BlockOfFlats", children)


def office():
    """A glass office tower on a concrete podium."""
    w, d, h = 14.0, 14.0, 32.0
    concrete = CITY["concrete_warm"]
    children = [
        box("Podium", -w / 2 - 1.0, w / 2 + 1.0, 0, 4.0, -d / 2 - 1.0, d / 2 + 1.0, concrete),
        box("Lobby", -w / 2 - 0.6, w / 2 + 0.6, 0.3, 3.6, -d / 2 - 1.05, d / 2 + 1.05,
            CITY["glass_dark"]),
        box("Tower", -w / 2, w / 2, 4.0, h, -d / 2, d / 2, CITY["glass"]),
    ]
    for i, y in enumerate((11.0, 18.0, 25.0)):
        children.append(box("Floor%d" % i, -w / 2 - 0.1, w / 2 + 0.1, y, y + 0.6, -d / 2 - 0.1,
                            d / 2 + 0.1, concrete))
    children += [
        box("FinFront", -0.25, 0.25, 4.0, h, -d / 2 - 0.15, d / 2 + 0.15, concrete),
        box("FinSide", -w / 2 - 0.15, w / 2 + 0.15, 4.0, h, -0.25, 0.25, concrete),
        box("Crown", -w / 2 - 0.2, w / 2 + 0.2, h, h + 1.2, -d / 2 - 0.2, d / 2 + 0.2,
            CITY["concrete_dark"]),
    ]
    return group("Office", children)


def shop():
    """A two-storey corner shop with a big window, a sign and an awning towards +z."""
    w, d, h = 10.0, 8.0, 6.5
    z = d / 2
    return group("Shop", [
        box("Walls", -w / 2, w / 2, 0, h, -d / 2, d / 2, CITY["shop_wall"]),
        box("Parapet", -w / 2 - 0.15, w / 2 + 0.15, h, h + 0.5, -d / 2 - 0.15, d / 2 + 0.15,
            CITY["concrete"]),
        box("ShopWindow", -4.3, 2.2, 0.5, 2.9, z - 0.05, z + 0.05, CITY["glass"]),
        box("Door", 2.8, 4.1, 0, 2.6, z - 0.05, z + 0.06, CITY["glass_dark"]),
        box("Sign", -4.6, 4.6, 3.2, 4.0, z, z + 0.25, CITY["shop_sign"], shader=UNLIT),
        part("Awning", "box", (-1.05, 3.0, z + 0.75), (6.9, 0.1, 1.6), CITY["awning"],
             rot=(20, 0, 0)),
        # The upper storey's windows run through the building: they show front and back.
        box("UpperWindows", -4.0, 4.0, 4.5, 5.7, -d / 2 - 0.04, d / 2 + 0.04, CITY["window"]),
    ])


# ---- valley fields and hills ----

def field_wheat():
    w, d, h = 24.0, 32.0, 0.9
    children = [box("Crop", -w / 2, w / 2, 0, h, -d / 2, d / 2, VALLEY["wheat"])]
    for i, x in enumerate((-7.0, 0.0, 7.0)):
        children.append(box("Tramline%d" % i, x - 0.3, x + 0.3, h - 0.1, h + 0.02, -d / 2,
                            d / 2, VALLEY["wheat_dark"]))
    return group("FieldWheat", children)


def field_green():
    w, d, h = 24.0, 32.0, 0.25
    children = [box("Grass", -w / 2, w / 2, 0, h, -d / 2, d / 2, VALLEY["meadow"])]
    for i, x in enumerate((-8.0, 0.0, 8.0)):
        children.append(box("Stripe%d" % i, x - 2.0, x + 2.0, h - 0.05, h + 0.02, -d / 2, d / 2,
                            VALLEY["meadow_light"]))
    return group("FieldGreen", children)


def field_rapeseed():
    w, d = 24.0, 32.0
    return group("FieldRapeseed", [
        box("Stems", -w / 2, w / 2, 0, 0.75, -d / 2, d / 2, VALLEY["rapeseed_stem"]),
        box("Flowers", -w / 2 + 0.3, w / 2 - 0.3, 0.75, 1.2, -d / 2 + 0.3, d / 2 - 0.3,
            VALLEY["rapeseed"]),
        box("Tramline0", -4.3, -3.7, 1.1, 1.22, -d / 2 + 0.3, d / 2 - 0.3, VALLEY["rapeseed_stem"]),
        box("Tramline1", 3.7, 4.3, 1.1, 1.22, -d / 2 + 0.3, d / 2 - 0.3, VALLEY["rapeseed_stem"]),
    ])


def hay_bale():
    """A round bale lying with its axis along x."""
    r, w = 0.75, 1.25
    return group("HayBale", [
        wheel("Bale", 0, 0, r, w, VALLEY["straw"]),
        wheel("EndLeft", -w / 2 - 0.005, 0, r * 0.82, 0.02, VALLEY["straw_dark"]),
        wheel("EndRight", w / 2 + 0.005, 0, r * 0.82, 0.02, VALLEY["straw_dark"]),
    ])


def hill(name="Hill", colors=(VALLEY["hill"], VALLEY["hill_light"])):
    """A low rounded hill: two domes, half sunk into the ground."""
    return group(name, [
        part("Dome", "sphere", (0, 0, 0), (40.0, 14.0, 30.0), colors[0]),
        part("Shoulder", "sphere", (9.0, 0, -3.0), (22.0, 9.0, 18.0), colors[1]),
    ])


SCENERY = {
    # forest
    "tree_pine": (tree_pine(), "forest, village"),
    "tree_pine_small": (tree_pine(0.6), "forest"),
    "tree_leafy": (tree_leafy(), "forest"),
    "bush": (bush(), "forest, valley"),
    "rock": (rock(), "forest"),
    "hill_forest": (hill("HillForest", (FOREST["hill"], FOREST["hill_dark"])), "forest"),
    # valley
    "tree_leafy_valley": (tree_leafy("TreeLeafyValley", FOREST["bark_light"],
                                     (VALLEY["tree"], VALLEY["tree_light"], VALLEY["tree_light"]),
                                     1.15), "valley, village"),
    "field_wheat": (field_wheat(), "valley"),
    "field_green": (field_green(), "valley"),
    "field_rapeseed": (field_rapeseed(), "valley"),
    "hay_bale": (hay_bale(), "valley"),
    "hill": (hill(), "valley"),
    "bush_valley": (bush("BushValley", (VALLEY["meadow_dark"], VALLEY["tree_light"])), "valley"),
    # village
    "house_small": (house_small(), "village"),
    "house_small_brown": (house_small("HouseSmallBrown", VILLAGE["wall_cream"],
                                      VILLAGE["roof_brown"], False), "village"),
    "house_large": (house_large(), "village"),
    "farm_barn": (farm_barn(), "village, valley"),
    "fence": (fence(), "village, valley"),
    "pole": (pole(), "village, valley, forest"),
    # city
    "block_of_flats": (block_of_flats(), "city"),
    "office": (office(), "city"),
    "shop": (shop(), "city"),
    "street_lamp": (street_lamp(), "city"),
    "fence_city": (fence_city(), "city"),
    "tree_street": (tree_street(), "city"),
    "hedge": (hedge(), "city, village"),
}
