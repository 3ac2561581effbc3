"""Locomotives and wagons. Each runs along z (the locomotive's cab leads towards +z) with its
wheels on rails of standard gauge at x = +-0.7175; y = 0 is the top of the rails. Every vehicle
is exactly TRAIN_PITCH long over its couplers, so a train is the locomotive at 0 and wagon i at
z = -i * TRAIN_PITCH."""

from palettes import TRAINS as T
from shapes import UNLIT, box, group, part, slope_x, wheel

TRAIN_PITCH = 18.0
HALF = TRAIN_PITCH / 2
BODY_END = HALF - 0.4     # the body ends here; couplers and bellows fill the rest
BODY_W = 1.5              # half width
SPHERE_SEGMENTS = 8       # the tessellation the scenery's crowns use: one batch for both


def running_gear():
    """Bogies, axles, underframe: the same under every vehicle."""
    parts = [box("Underframe", -1.2, 1.2, 0.85, 1.18, -6.0, 6.0, T["underframe"])]
    for label, zc in (("Front", 6.2), ("Rear", -6.2)):
        parts.append(box("Bogie" + label, -1.1, 1.1, 0.42, 0.95, zc - 1.45, zc + 1.45, T["bogie"]))
        for i, dz in enumerate((-0.9, 0.9)):
            parts.append(wheel("Axle%s%d" % (label, i), 0, zc + dz, 0.46, 1.62, T["wheel"]))
    return parts


def coupler(name, z_sign):
    z0, z1 = sorted((z_sign * BODY_END, z_sign * HALF))
    return box(name, -0.2, 0.2, 0.95, 1.28, z0, z1, T["buffer"])


def buffers(prefix, z_sign):
    """A pair of round buffers, the face at the vehicle's end."""
    z = z_sign * (HALF - 0.2)
    return [part(prefix + label, "cylinder", (x, 1.1, z), (0.36, 0.4, 0.36), T["buffer"],
                 rot=(90, 0, 0)) for label, x in (("Left", -0.85), ("Right", 0.85))]


def roof(z0, z1, color):
    return part("Roof", "cylinder", (0, 3.95, (z0 + z1) / 2), (2 * BODY_W, z1 - z0, 0.7), color,
                rot=(90, 0, 0))


def passenger_locomotive(name, body, band, nose, roof_color):
    """An electric locomotive: cab and sloped windscreen at +z, pantograph on the roof."""
    nose_z = BODY_END - 0.8
    parts = [
        box("Body", -BODY_W, BODY_W, 1.18, 3.95, -BODY_END, nose_z, body),
        box("Nose", -BODY_W, BODY_W, 1.18, 2.5, nose_z, BODY_END, nose),
        slope_x("Windscreen", -BODY_W + 0.05, BODY_W - 0.05, 2.5, 3.95, nose_z, 0.8, T["glass"]),
        roof(-BODY_END, nose_z, roof_color),
        box("CabWindows", -BODY_W - 0.01, BODY_W + 0.01, 2.6, 3.4, nose_z - 1.3, nose_z - 0.2,
            T["glass"]),
        box("CabWindowsRear", -BODY_W - 0.01, BODY_W + 0.01, 2.6, 3.4, -BODY_END + 0.4,
            -BODY_END + 1.5, T["glass"]),
        # Louvres of the machine room, on both sides.
        box("Louvres", -BODY_W - 0.01, BODY_W + 0.01, 2.55, 3.35, -5.2, 4.6, T["door"]),
        box("Band", -BODY_W - 0.015, BODY_W + 0.015, 1.6, 2.05, -BODY_END, BODY_END + 0.015, band),
        box("HeadlightLeft", -1.15, -0.75, 1.85, 2.1, BODY_END - 0.02, BODY_END + 0.03,
            T["headlight"], shader=UNLIT),
        box("HeadlightRight", 0.75, 1.15, 1.85, 2.1, BODY_END - 0.02, BODY_END + 0.03,
            T["headlight"], shader=UNLIT),
        box("PantographBase", -0.5, 0.5, 4.28, 4.4, -4.2, -3.0, T["buffer"]),
        part("PantographArm", "box", (0, 4.75, -3.1), (0.08, 0.08, 1.3), T["buffer"],
             rot=(-33, 0, 0)),
        box("PantographHead", -0.8, 0.8, 5.1, 5.16, -2.7, -2.45, T["buffer"]),
        coupler("CouplerRear", -1),
    ]
    parts += buffers("BufferFront", 1)
    return group(name, parts + running_gear())


def passenger_wagon(name, body, band, roof_color):
    parts = [
        box("Body", -BODY_W, BODY_W, 1.18, 3.95, -BODY_END, BODY_END, body),
        roof(-BODY_END, BODY_END, roof_color),
        # Each of these runs through the coach, so it shows on both sides.
        box("Windows", -BODY_W - 0.01, BODY_W + 0.01, 2.35, 3.15, -7.4, 7.4, T["glass"]),
        box("Band", -BODY_W - 0.015, BODY_W + 0.015, 1.55, 1.85, -BODY_END, BODY_END, band),
        box("DoorFront", -BODY_W - 0.02, BODY_W + 0.02, 1.25, 3.55, 7.5, 8.35, T["door"]),
        box("DoorRear", -BODY_W - 0.02, BODY_W + 0.02, 1.25, 3.55, -8.35, -7.5, T["door"]),
        box("BellowsFront", -0.95, 0.95, 1.3, 3.7, BODY_END, HALF, T["bellows"]),
        box("BellowsRear", -0.95, 0.95, 1.3, 3.7, -HALF, -BODY_END, T["bellows"]),
    ]
    return group(name, parts + running_gear())


def cargo_locomotive():
    """A diesel hood unit: a long hood behind the cab, a short one in front."""
    body, band = T["cargo_loco"], T["cargo_loco_band"]
    cab0, cab1 = 4.4, 7.0
    parts = [
        box("Deck", -BODY_W, BODY_W, 1.18, 1.5, -BODY_END, BODY_END, band),
        box("Body", -1.1, 1.1, 1.5, 3.7, -BODY_END + 0.5, cab0, body),
        box("Cab", -BODY_W + 0.05, BODY_W - 0.05, 1.5, 4.05, cab0, cab1, body),
        box("CabRoof", -BODY_W + 0.02, BODY_W - 0.02, 4.05, 4.2, cab0 - 0.05, cab1 + 0.05, band),
        # The cab's glass runs through it: windows to the front, the back and both sides.
        box("CabWindows", -BODY_W + 0.04, BODY_W - 0.04, 3.0, 3.75, cab0 + 0.3, cab1 + 0.01,
            T["glass"]),
        box("ShortHood", -1.1, 1.1, 1.5, 2.9, cab1, BODY_END - 0.1, body),
        box("Radiator", -0.9, 0.9, 3.7, 3.78, -7.6, -5.2, T["bogie"]),
        part("Exhaust", "cylinder", (0, 3.95, 2.8), (0.28, 0.5, 0.28), T["bogie"]),
        box("HeadlightLeft", -0.85, -0.5, 2.3, 2.6, BODY_END - 0.12, BODY_END - 0.06,
            T["headlight"], shader=UNLIT),
        box("HeadlightRight", 0.5, 0.85, 2.3, 2.6, BODY_END - 0.12, BODY_END - 0.06,
            T["headlight"], shader=UNLIT),
        coupler("CouplerRear", -1),
    ]
    parts += buffers("BufferFront", 1)
    return group("CargoLocomotive", parts + running_gear())


def boxcar():
    parts = [
        box("Body", -1.45, 1.45, 1.18, 3.85, -BODY_END, BODY_END, T["boxcar"]),
        part("Roof", "cylinder", (0, 3.85, 0), (2.9, 2 * BODY_END, 0.4), T["roof"],
             rot=(90, 0, 0)),
        box("Doors", -1.47, 1.47, 1.3, 3.6, -1.4, 1.4, T["door"]),
        box("RibFront", -1.46, 1.46, 1.18, 3.85, 4.6, 4.75, T["bogie"]),
        box("RibRear", -1.46, 1.46, 1.18, 3.85, -4.75, -4.6, T["bogie"]),
        coupler("CouplerFront", 1),
        coupler("CouplerRear", -1),
    ]
    return group("WagonCargo", parts + running_gear())


def tank_wagon():
    r = 1.3
    y = 1.4 + r
    parts = [
        box("Deck", -1.35, 1.35, 1.1, 1.4, -BODY_END, BODY_END, T["underframe"]),
        part("Tank", "cylinder", (0, y, 0), (2 * r, 2 * (BODY_END - 0.6), 2 * r), T["tank"],
             rot=(90, 0, 0)),
        part("EndFront", "sphere", (0, y, BODY_END - 0.6), (2 * r, 2 * r, 1.0), T["tank"],
             segments=SPHERE_SEGMENTS),
        part("EndRear", "sphere", (0, y, -BODY_END + 0.6), (2 * r, 2 * r, 1.0), T["tank"],
             segments=SPHERE_SEGMENTS),
        part("Band", "cylinder", (0, y, 0), (2 * r + 0.03, 1.2, 2 * r + 0.03), T["tank_band"],
             rot=(90, 0, 0)),
        part("Dome", "cylinder", (0, y + r, 0), (0.9, 0.35, 0.9), T["tank"]),
        coupler("CouplerFront", 1),
        coupler("CouplerRear", -1),
    ]
    return group("WagonTank", parts + running_gear())


def container_wagon():
    parts = [
        box("Deck", -1.4, 1.4, 1.1, 1.38, -BODY_END, BODY_END, T["flat"]),
        box("ContainerFront", -1.22, 1.22, 1.38, 3.98, 0.2, 8.3, T["container_blue"]),
        box("ContainerRear", -1.22, 1.22, 1.38, 3.98, -8.3, -0.2, T["container_red"]),
        box("DoorsFront", -1.1, 1.1, 1.45, 3.9, 0.16, 0.2, T["bogie"]),
        coupler("CouplerFront", 1),
        coupler("CouplerRear", -1),
    ]
    return group("WagonContainer", parts + running_gear())


TRAIN_MODELS = {
    "locomotive": (passenger_locomotive("Locomotive", T["ic_body"], T["ic_band"], T["ic_body"],
                                        T["roof"]),
                   "electric intercity locomotive (passenger, pairs with wagon_passenger)"),
    "wagon_passenger": (passenger_wagon("WagonPassenger", T["ic_body"], T["ic_band"], T["roof"]),
                        "intercity coach"),
    "locomotive_regional": (passenger_locomotive("LocomotiveRegional", T["reg_body"],
                                                 T["reg_band"], T["reg_band"], T["reg_roof"]),
                            "regional locomotive (passenger, pairs with wagon_passenger_regional)"),
    "wagon_passenger_regional": (passenger_wagon("WagonPassengerRegional", T["reg_body"],
                                                 T["reg_band"], T["reg_roof"]),
                                 "regional coach"),
    "locomotive_cargo": (cargo_locomotive(), "diesel freight locomotive"),
    "wagon_cargo": (boxcar(), "covered goods wagon"),
    "wagon_tank": (tank_wagon(), "tank wagon"),
    "wagon_container": (container_wagon(), "container flat wagon"),
}
