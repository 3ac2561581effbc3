"""The colours of the four landscapes and of the shared props. RGB, 0..1."""

# Forest: deep conifer greens, bark browns, mossy greys.
FOREST = {
    "pine_dark": (0.10, 0.25, 0.14),
    "pine": (0.13, 0.31, 0.17),
    "pine_light": (0.17, 0.37, 0.20),
    "leaf_dark": (0.16, 0.34, 0.13),
    "leaf": (0.21, 0.41, 0.16),
    "leaf_light": (0.27, 0.47, 0.19),
    "bush": (0.19, 0.36, 0.15),
    "bush_light": (0.25, 0.42, 0.18),
    "bark": (0.33, 0.22, 0.13),
    "bark_light": (0.42, 0.30, 0.18),
    "rock": (0.47, 0.45, 0.41),
    "rock_dark": (0.36, 0.35, 0.32),
    "hill": (0.17, 0.33, 0.16),
    "hill_dark": (0.13, 0.28, 0.14),
}

# City: concrete greys, glass blues, a few shopfront colours.
CITY = {
    "concrete": (0.74, 0.73, 0.70),
    "concrete_dark": (0.52, 0.52, 0.51),
    "concrete_warm": (0.80, 0.76, 0.68),
    "asphalt": (0.25, 0.25, 0.27),
    "glass": (0.33, 0.49, 0.66),
    "glass_dark": (0.19, 0.26, 0.36),
    "window": (0.22, 0.28, 0.36),
    "steel": (0.58, 0.60, 0.63),
    "steel_dark": (0.30, 0.32, 0.35),
    "panel_teal": (0.30, 0.58, 0.60),
    "panel_ochre": (0.83, 0.64, 0.32),
    "shop_wall": (0.86, 0.80, 0.70),
    "awning": (0.74, 0.16, 0.14),
    "shop_sign": (0.18, 0.42, 0.72),
    "hedge": (0.20, 0.40, 0.18),
    "street_tree": (0.28, 0.50, 0.22),
    "lamp_glow": (1.00, 0.95, 0.78),
}

# Valley: open meadow greens, ripe wheat, flowering rapeseed, straw.
VALLEY = {
    "meadow": (0.43, 0.63, 0.26),
    "meadow_light": (0.52, 0.70, 0.31),
    "meadow_dark": (0.36, 0.55, 0.22),
    "wheat": (0.87, 0.73, 0.37),
    "wheat_dark": (0.74, 0.58, 0.27),
    "rapeseed": (0.98, 0.86, 0.13),
    "rapeseed_stem": (0.44, 0.58, 0.19),
    "straw": (0.86, 0.74, 0.44),
    "straw_dark": (0.72, 0.60, 0.33),
    "tree": (0.33, 0.55, 0.21),
    "tree_light": (0.41, 0.62, 0.25),
    "hill": (0.40, 0.60, 0.25),
    "hill_light": (0.47, 0.66, 0.29),
}

# Village: whitewashed walls, red and brown tiles, weathered wood.
VILLAGE = {
    "wall_white": (0.94, 0.92, 0.86),
    "wall_cream": (0.93, 0.86, 0.70),
    "roof_red": (0.69, 0.23, 0.15),
    "roof_brown": (0.44, 0.25, 0.16),
    "roof_dark": (0.30, 0.28, 0.27),
    "wood": (0.56, 0.39, 0.23),
    "wood_dark": (0.38, 0.25, 0.15),
    "barn": (0.55, 0.19, 0.13),
    "barn_trim": (0.92, 0.90, 0.84),
    "door": (0.40, 0.24, 0.13),
    "window": (0.20, 0.25, 0.31),
    "chimney": (0.58, 0.30, 0.22),
    "plinth": (0.55, 0.53, 0.50),
}

# Road furniture shared by every landscape.
SIGNS = {
    "post": (0.62, 0.64, 0.66),
    "white": (0.96, 0.96, 0.96),
    "red": (0.80, 0.08, 0.08),
    "blue": (0.10, 0.32, 0.72),
    "yellow": (0.98, 0.80, 0.10),
    "black": (0.06, 0.06, 0.07),
}

# Cars: shared parts; body colours come with each car.
CARS = {
    "glass": (0.11, 0.14, 0.19),
    "tyre": (0.09, 0.09, 0.10),
    "rim": (0.68, 0.70, 0.73),
    "rim_dark": (0.30, 0.31, 0.33),
    "trim": (0.14, 0.14, 0.15),
    "chrome": (0.75, 0.77, 0.80),
    "headlight": (1.00, 0.97, 0.86),
    "taillight": (0.55, 0.04, 0.04),
    "indicator_lens": (0.95, 0.55, 0.10),
    "plate": (0.93, 0.93, 0.90),
    "bed_liner": (0.17, 0.17, 0.18),
}

# Lamp sprites: glows drawn additively over the lamp housings.
LAMPS = {
    "brake": (1.00, 0.08, 0.04, 1.0),
    "indicator": (1.00, 0.60, 0.06, 1.0),
}

TRAINS = {
    "bogie": (0.16, 0.16, 0.17),
    "wheel": (0.24, 0.23, 0.23),
    "underframe": (0.22, 0.22, 0.23),
    "roof": (0.55, 0.57, 0.60),
    "glass": (0.12, 0.16, 0.22),
    "door": (0.30, 0.32, 0.36),
    "headlight": (1.00, 0.97, 0.86),
    "buffer": (0.20, 0.20, 0.21),
    "bellows": (0.13, 0.13, 0.14),
    # intercity: white with a blue band
    "ic_body": (0.92, 0.93, 0.94),
    "ic_band": (0.12, 0.28, 0.62),
    # regional: red with a yellow front
    "reg_body": (0.76, 0.14, 0.12),
    "reg_band": (0.96, 0.80, 0.16),
    "reg_roof": (0.42, 0.43, 0.45),
    # freight
    "cargo_loco": (0.90, 0.47, 0.10),
    "cargo_loco_band": (0.25, 0.25, 0.27),
    "boxcar": (0.50, 0.22, 0.15),
    "tank": (0.14, 0.14, 0.15),
    "tank_band": (0.82, 0.62, 0.12),
    "flat": (0.30, 0.24, 0.18),
    "container_blue": (0.16, 0.36, 0.62),
    "container_green": (0.18, 0.46, 0.30),
    "container_red": (0.68, 0.20, 0.14),
}
