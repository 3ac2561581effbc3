"""The car family: seven player cars and six traffic vehicles.

Every car has its origin on the ground at the centre of its length and width and faces +z
(right is +x). The tintable body parts use the mask shader (colour "_Color"); the lamps are
sprites on objects named "TurnLeftLight", "TurnRightLight" and "BrakeLight" at the rear."""

from palettes import CARS, LAMPS
from shapes import MASK, UNLIT, box, group, part, slope_x, sprite, wheel

BRAKE_SIZE = (0.34, 0.34)
INDICATOR_SIZE = (0.3, 0.3)


class Car:
    """Collects the parts of one vehicle."""

    def __init__(self, name, length, width, body_color):
        self.name = name
        self.length = length
        self.width = width
        self.body = body_color
        self.parts = []
        self.lamps = []
        self.front = length / 2
        self.rear = -length / 2

    def add(self, *nodes):
        self.parts.extend(nodes)

    def body_box(self, name, x0, x1, y0, y1, z0, z1):
        self.add(box(name, x0, x1, y0, y1, z0, z1, self.body, shader=MASK))

    def wheels(self, radius, width, z_front, z_rear, rim=CARS["rim"], hubcaps=True, inset=0.04):
        x = self.width / 2 - width / 2 + inset
        for label, side in (("Left", -1), ("Right", 1)):
            for axle, z in (("Front", z_front), ("Rear", z_rear)):
                self.add(wheel("Wheel" + axle + label, side * x, z, radius, width, CARS["tyre"]))
                if hubcaps:
                    self.add(wheel("Hub" + axle + label, side * (x + width / 2 + 0.012), z,
                                   radius * 0.58, 0.03, rim))

    def greenhouse(self, y0, y_top, z_rear, z_front, windscreen_run, rear_run, inset=0.1,
                   roof_color=None, pillar=True):
        """Glass cabin with a roof slab on top, sloping glass front and back. The roof is
        tinted with the body unless it has a colour of its own (a two-tone roof)."""
        x = self.width / 2 - inset
        y_glass = y_top - 0.07
        self.add(box("Cabin", -x, x, y0, y_glass, z_rear, z_front, CARS["glass"]))

        def roof_part(name, x0, x1, y_0, y_1, z0, z1):
            if roof_color is None:
                self.body_box(name, x0, x1, y_0, y_1, z0, z1)
            else:
                self.add(box(name, x0, x1, y_0, y_1, z0, z1, roof_color))

        roof_part("Roof", -x - 0.02, x + 0.02, y_glass, y_top, z_rear - 0.02, z_front + 0.02)
        if windscreen_run > 0:
            self.add(slope_x("Windscreen", -x, x, y0, y_glass, z_front, windscreen_run,
                             CARS["glass"]))
        if rear_run > 0:
            self.add(slope_x("RearWindow", -x, x, y0, y_glass, z_rear, -rear_run, CARS["glass"]))
        if pillar:
            zc = z_rear + (z_front - z_rear) * 0.45
            roof_part("Pillar", -x - 0.01, x + 0.01, y0, y_glass, zc - 0.06, zc + 0.06)

    def bumpers(self, y0, y1, depth=0.28, color=CARS["trim"]):
        w = self.width / 2 + 0.01
        self.add(box("BumperFront", -w, w, y0, y1, self.front - depth, self.front, color))
        self.add(box("BumperRear", -w, w, y0, y1, self.rear, self.rear + depth, color))

    def headlights(self, y0, y1, z, outer, inner, grille=True):
        for label, side in (("Left", -1), ("Right", 1)):
            x0, x1 = sorted((side * outer, side * inner))
            self.add(box("Headlight" + label, x0, x1, y0, y1, z - 0.03, z + 0.02,
                         CARS["headlight"], shader=UNLIT))
        if grille:
            self.add(box("Grille", -inner + 0.06, inner - 0.06, y0, y1 - 0.02, z - 0.03, z + 0.01,
                         CARS["trim"]))

    def rear_lamps(self, y0, y1, z, outer, inner, plate_y=None):
        """Tail-light housings with the brake glows on them and the indicators at the outer
        corners; the sprites sit just behind the rear face."""
        for label, side in (("Left", -1), ("Right", 1)):
            x0, x1 = sorted((side * outer, side * inner))
            self.add(box("Taillight" + label, x0, x1, y0, y1, z - 0.02, z + 0.03, CARS["taillight"],
                         shader=UNLIT))
            xm = side * (inner + (outer - inner) * 0.35)
            self.lamps.append(sprite("BrakeLight", (xm, (y0 + y1) / 2, z - 0.06), LAMPS["brake"],
                                     BRAKE_SIZE))
        xi = outer - 0.05
        yi = (y0 + y1) / 2 - 0.02
        self.lamps.append(sprite("TurnLeftLight", (-xi, yi, z - 0.09), LAMPS["indicator"],
                                 INDICATOR_SIZE))
        self.lamps.append(sprite("TurnRightLight", (xi, yi, z - 0.09), LAMPS["indicator"],
                                 INDICATOR_SIZE))
        if plate_y is not None:
            self.add(box("Plate", -0.26, 0.26, plate_y - 0.06, plate_y + 0.06, z - 0.03, z + 0.01,
                         CARS["plate"]))

    def mirrors(self, y, z):
        x = self.width / 2
        for label, side in (("Left", -1), ("Right", 1)):
            x0, x1 = sorted((side * (x - 0.02), side * (x + 0.13)))
            self.body_box("Mirror" + label, x0, x1, y, y + 0.13, z - 0.08, z + 0.06)

    def roof_rails(self, y, z0, z1, inset):
        x = self.width / 2 - inset
        for label, side in (("Left", -1), ("Right", 1)):
            x0, x1 = sorted((side * (x - 0.06), side * x))
            self.add(box("RoofRail" + label, x0, x1, y, y + 0.06, z0, z1, CARS["trim"]))

    def build(self):
        return group(self.name, self.parts + self.lamps)


def passenger_car(name, color, length, width, wheel_r, axle_front, axle_rear, body_y0, belt_y,
                  cabin_rear, cabin_front, roof_y, windscreen, rear_window, cabin_inset=0.1,
                  roof_color=None, hubcaps=True, plate_y=None):
    """The common layout of the cars: a tinted body below the belt line, a glass cabin on it."""
    car = Car(name, length, width, color)
    w = width / 2
    car.body_box("Body", -w, w, body_y0, belt_y, car.rear + 0.06, car.front - 0.06)
    car.bumpers(body_y0 - 0.02, body_y0 + 0.15, depth=0.2)
    car.greenhouse(belt_y, roof_y, cabin_rear, cabin_front, windscreen, rear_window,
                   inset=cabin_inset, roof_color=roof_color)
    car.wheels(wheel_r, 0.22, axle_front, axle_rear, hubcaps=hubcaps)
    lamp_top = belt_y - 0.06
    car.headlights(lamp_top - 0.17, lamp_top, car.front - 0.06, w - 0.12, w - 0.5)
    car.rear_lamps(lamp_top - 0.2, lamp_top, car.rear + 0.06, w - 0.06, w - 0.46,
                   plate_y=plate_y if plate_y is not None else body_y0 + 0.3)
    car.mirrors(belt_y + 0.04, cabin_front - 0.1)
    return car


# ---- player cars ----

def hatchback(name="Hatchback", color=(0.78, 0.12, 0.10)):
    car = passenger_car(name, color, 4.1, 1.78, 0.32, 1.32, -1.28, 0.3, 0.92, -1.64, 0.42, 1.47,
                        0.78, 0.26)
    car.body_box("Spoiler", -0.72, 0.72, 1.4, 1.47, -1.72, -1.5)
    return car


def sedan(name="Sedan", color=(0.12, 0.26, 0.56)):
    return passenger_car(name, color, 4.6, 1.80, 0.33, 1.45, -1.38, 0.3, 0.9, -1.05, 0.55, 1.43,
                         0.85, 0.62)


def estate(name="Estate", color=(0.16, 0.40, 0.26)):
    car = passenger_car(name, color, 4.7, 1.80, 0.33, 1.5, -1.38, 0.3, 0.92, -2.15, 0.55, 1.49,
                        0.85, 0.12)
    car.roof_rails(1.49, -2.0, 0.3, 0.16)
    return car


def city_car(name="CityCar", color=(0.96, 0.62, 0.12)):
    # A two-tone city car: the white roof stays white when the body is recoloured.
    return passenger_car(name, color, 3.4, 1.62, 0.29, 1.1, -1.08, 0.28, 0.88, -1.5, 0.38, 1.56,
                         0.7, 0.12, roof_color=(0.95, 0.95, 0.93))


def suv(name="Suv", color=(0.20, 0.22, 0.25)):
    car = passenger_car(name, color, 4.6, 1.9, 0.38, 1.45, -1.42, 0.45, 1.12, -2.05, 0.62, 1.8,
                        0.7, 0.1, plate_y=0.72)
    w = car.width / 2 + 0.015
    car.add(box("Cladding", -w, w, 0.42, 0.62, car.rear + 0.3, car.front - 0.3, CARS["trim"]))
    car.roof_rails(1.8, -1.9, 0.4, 0.14)
    # The spare wheel on the tailgate, the SUV's mark from behind.
    car.add(part("SpareWheel", "cylinder", (0, 1.1, car.rear - 0.04), (0.6, 0.2, 0.6),
                 CARS["tyre"], rot=(90, 0, 0)))
    car.add(part("SpareCover", "cylinder", (0, 1.1, car.rear - 0.145), (0.42, 0.03, 0.42),
                 CARS["rim_dark"], rot=(90, 0, 0)))
    return car


def sports_car(name="SportsCar", color=(0.85, 0.08, 0.10)):
    car = passenger_car(name, color, 4.4, 1.88, 0.33, 1.38, -1.35, 0.26, 0.76, -0.72, 0.08, 1.17,
                        1.0, 1.05, cabin_inset=0.14)
    stripe = (0.96, 0.96, 0.96)
    for label, x in (("Left", -0.22), ("Right", 0.22)):
        car.add(box("Stripe" + label, x - 0.08, x + 0.08, 0.76, 0.775, 1.1, car.front - 0.1,
                    stripe))
    # Rear wing on two struts.
    car.add(box("WingStrutLeft", -0.62, -0.56, 0.76, 0.98, -2.08, -1.96, CARS["trim"]))
    car.add(box("WingStrutRight", 0.56, 0.62, 0.76, 0.98, -2.08, -1.96, CARS["trim"]))
    car.body_box("Wing", -0.88, 0.88, 0.98, 1.03, -2.16, -1.86)
    return car


def pickup(name="Pickup", color=(0.30, 0.40, 0.52)):
    length, width = 5.1, 1.86
    car = Car(name, length, width, color)
    w = width / 2
    car.body_box("Body", -w, w, 0.45, 1.08, car.rear + 0.06, car.front - 0.06)
    car.bumpers(0.4, 0.64, depth=0.24, color=CARS["chrome"])
    car.greenhouse(1.08, 1.86, -0.45, 0.95, 0.62, 0.0, inset=0.08, pillar=False)
    car.wheels(0.38, 0.26, 1.7, -1.62)
    # The load bed: walls on the body, a dark liner for its floor.
    bed0, bed1 = car.rear + 0.06, -0.5
    car.add(box("BedFloor", -w + 0.06, w - 0.06, 1.08, 1.11, bed0 + 0.06, bed1, CARS["bed_liner"]))
    car.body_box("BedWallLeft", -w, -w + 0.06, 1.08, 1.42, bed0, bed1)
    car.body_box("BedWallRight", w - 0.06, w, 1.08, 1.42, bed0, bed1)
    car.body_box("Tailgate", -w + 0.06, w - 0.06, 1.08, 1.42, bed0, bed0 + 0.06)
    car.headlights(0.82, 1.0, car.front - 0.06, w - 0.1, w - 0.48)
    # Upright tail lamps at the bed's corners.
    car.rear_lamps(0.95, 1.35, car.rear + 0.06, w - 0.02, w - 0.2, plate_y=0.78)
    car.mirrors(1.12, 0.85)
    return car


# ---- traffic ----

def taxi():
    car = sedan("Taxi", (0.97, 0.78, 0.10))
    w = car.width / 2 + 0.012
    car.add(box("Checker", -w, w, 0.62, 0.7, -1.9, 1.9, (0.08, 0.08, 0.08)))
    car.add(box("TaxiSign", -0.3, 0.3, 1.43, 1.6, -0.35, -0.15, (1.0, 0.96, 0.75), shader=UNLIT))
    return car


def panel_van(name="PanelVan", color=(0.93, 0.93, 0.92)):
    length, width = 5.0, 1.96
    car = Car(name, length, width, color)
    w = width / 2
    box_front = 1.3
    car.body_box("Body", -w, w, 0.4, 2.1, car.rear + 0.05, box_front)
    car.body_box("Bonnet", -w, w, 0.4, 1.1, box_front - 0.1, car.front - 0.06)
    car.add(slope_x("Windscreen", -w + 0.08, w - 0.08, 1.1, 2.02, box_front, 0.78, CARS["glass"]))
    car.add(box("CabWindows", -w - 0.01, w + 0.01, 1.25, 1.9, 0.55, box_front - 0.04,
                CARS["glass"]))
    car.add(box("RearDoorSeam", -0.015, 0.015, 0.55, 2.0, car.rear + 0.03, car.rear + 0.06,
                CARS["trim"]))
    car.bumpers(0.35, 0.6, depth=0.22)
    car.wheels(0.34, 0.24, 1.75, -1.55)
    car.headlights(0.82, 1.02, car.front - 0.06, w - 0.1, w - 0.46)
    car.rear_lamps(0.75, 1.25, car.rear + 0.05, w - 0.02, w - 0.2, plate_y=0.72)
    car.mirrors(1.45, box_front - 0.05)
    return car


def lorry(name="Lorry", color=(0.16, 0.36, 0.66)):
    """A box lorry: tinted cab at the front, a white load box behind it."""
    length, width = 7.6, 2.4
    car = Car(name, length, width, color)
    w = width / 2
    cab0, cab1 = 2.0, car.front - 0.05
    car.add(box("Chassis", -0.8, 0.8, 0.45, 0.85, car.rear + 0.3, cab1 - 0.3, CARS["trim"]))
    car.body_box("Body", -w + 0.05, w - 0.05, 0.75, 2.95, cab0, cab1)
    car.add(box("CabGlass", -w + 0.04, w - 0.04, 1.85, 2.7, cab1 - 0.9, cab1 + 0.02,
                CARS["glass"]))
    car.add(box("CargoBox", -w, w, 1.0, 3.55, car.rear + 0.05, cab0 - 0.15, (0.92, 0.92, 0.9)))
    car.add(box("CargoBand", -w - 0.01, w + 0.01, 1.0, 1.35, car.rear + 0.04, cab0 - 0.15, color))
    car.add(box("CargoDoorSeam", -0.02, 0.02, 1.05, 3.5, car.rear + 0.02, car.rear + 0.06,
                CARS["trim"]))
    car.add(box("UnderrunBar", -w + 0.1, w - 0.1, 0.45, 0.6, car.rear + 0.02, car.rear + 0.12,
                CARS["trim"]))
    car.add(box("LampBeam", -w + 0.02, w - 0.02, 0.7, 1.0, car.rear + 0.05, car.rear + 0.25,
                CARS["trim"]))
    car.wheels(0.5, 0.34, cab1 - 0.85, car.rear + 1.5, rim=CARS["rim_dark"], inset=0.0)
    car.headlights(0.95, 1.18, cab1, w - 0.12, w - 0.5)
    car.rear_lamps(0.76, 0.94, car.rear + 0.05, w - 0.06, w - 0.4, plate_y=0.85)
    car.mirrors(2.1, cab1 - 0.4)
    return car


def bus(name="Bus", color=(0.85, 0.18, 0.14)):
    """A city bus with a window band down both sides and two doors on the right."""
    length, width = 10.0, 2.5
    car = Car(name, length, width, color)
    w = width / 2
    z0, z1 = car.rear + 0.05, car.front - 0.05
    car.body_box("Body", -w, w, 0.35, 3.05, z0, z1)
    car.add(box("WindowBand", -w - 0.01, w + 0.01, 1.35, 2.6, z0 + 0.5, z1 - 0.35, CARS["glass"]))
    car.add(box("Windscreen", -w + 0.1, w - 0.1, 0.95, 2.75, z1 - 0.1, z1 + 0.02, CARS["glass"]))
    car.add(box("RearWindow", -w + 0.25, w - 0.25, 1.7, 2.65, z0 - 0.02, z0 + 0.1,
                CARS["glass"]))
    car.add(box("Destination", -0.8, 0.8, 2.78, 2.98, z1 - 0.05, z1 + 0.03, (1.0, 0.72, 0.15),
                shader=UNLIT))
    for label, zc in (("Front", 3.7), ("Middle", -0.6)):
        car.add(box("Door" + label, w - 0.05, w + 0.02, 0.4, 2.7, zc - 0.6, zc + 0.6,
                    (0.16, 0.19, 0.24)))
    car.add(box("RoofUnit", -0.8, 0.8, 3.05, 3.3, -2.0, 0.8, (0.82, 0.83, 0.85)))
    car.add(box("Skirt", -w - 0.01, w + 0.01, 0.35, 0.55, z0, z1, CARS["trim"]))
    car.wheels(0.5, 0.3, 2.6, -2.6, rim=CARS["rim_dark"], inset=0.0)
    car.headlights(0.65, 0.85, z1, w - 0.12, w - 0.5, grille=False)
    car.rear_lamps(0.75, 1.2, z0, w - 0.06, w - 0.3, plate_y=0.62)
    car.mirrors(2.4, z1 - 0.1)
    return car


PLAYER_CARS = {
    "player_1": (hatchback(), "hatchback"),
    "player_2": (sedan(), "saloon (three boxes)"),
    "player_3": (estate(), "estate with roof rails"),
    "player_4": (city_car(), "small city car, white roof"),
    "player_5": (suv(), "SUV, spare wheel on the tailgate"),
    "player_6": (sports_car(), "sports car with a rear wing"),
    "player_7": (pickup(), "pickup with an open load bed"),
}

TRAFFIC_CARS = {
    "traffic_1": (sedan("TrafficSedan", (0.45, 0.47, 0.50)), "grey saloon"),
    "traffic_2": (hatchback("TrafficHatchback", (0.72, 0.74, 0.78)), "silver hatchback"),
    "traffic_3": (taxi(), "taxi"),
    "traffic_4": (panel_van(), "white panel van"),
    "traffic_5": (lorry(), "box lorry"),
    "traffic_6": (bus(), "city bus"),
}
