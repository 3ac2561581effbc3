#!/usr/bin/env python3
"""Writes the screen layouts under content/ui/ from one set of building blocks, so every screen
shares one look: dark cards, an orange main action, blue secondary actions, white headings.

Run from the repository root: python3 tools/make_screens.py. The output is committed; edit
this script, not the JSON it writes.
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "ui")

CARD = "#0d151de0"
INSET = "#1b2733"
PRIMARY = "#f29d38"
SECONDARY = "#2a6fd0"
ACCENT = "#ffc83d"
INK = "#1b1f24"
WHITE = "#ffffff"
MUTED = "#b8c7d6"


def rect(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchor": list(anchor),
            "pivot": list(pivot if pivot else anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill(margin=(0, 0)):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-margin[0], -margin[1]]}


def image(color, sprite="icons/panel", sliced=True, touches=False, aspect=False):
    out = {"type": "Image", "color": color}
    if sprite:
        out["sprite"] = sprite
    if sliced:
        out["imageType"] = "Sliced"
    if aspect:
        out["preserveAspect"] = True
    if not touches:
        out["raycastTarget"] = False
    return out


def text(value, size, color=WHITE, align="MiddleCenter", bold=True, wrap=False, string=None):
    out = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
           "fontStyle": "Bold" if bold else "Normal",
           "horizontalOverflow": "Wrap" if wrap else "Overflow"}
    return [out] + ([{"type": "LocalizedText", "string": string}] if string else [])


def node(name, components, children=None, active=None):
    out = {"name": name, "components": components}
    if children:
        out["children"] = children
    if active is not None:
        out["active"] = active
    return out


def label(name, string, size, box, pos=(0, 0), anchor=(0.5, 0.5), color=WHITE,
          align="MiddleCenter", bold=True, wrap=False, value=""):
    return node(name, [rect(anchor, None, pos, box)] +
                text(value, size, color, align, bold, wrap, string))


def button(name, string, action, pos, size=(420, 130), color=PRIMARY, ink=INK, font=50,
           anchor=(0.5, 0.5), icon=None):
    children = []
    margin = 40
    if icon:
        children.append(node("Icon", [rect((0, 0.5), (0, 0.5), (28, 0), (size[1] - 50, size[1] - 50)),
                                      image(ink if icon != "icons/star_on" else ACCENT, icon,
                                            sliced=False, aspect=True)]))
        margin = size[1] + 10
    lab = node("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                          "anchoredPosition": [(margin - 40) / 2, 0],
                          "sizeDelta": [-margin - 20, 0]}] + text("", font, ink, string=string))
    children.append(lab)
    components = [rect(anchor, None, pos, size), image(color, touches=True)]
    if action is not None:
        components.append({"type": "Button", "action": action})
    else:
        components.append({"type": "Button"})
    return node(name, components, children)


def card(name, size, pos=(0, 0), children=None, color=CARD, anchor=(0.5, 0.5)):
    return node(name, [rect(anchor, None, pos, size), image(color)], children)


def title(string, pos_y=-60):
    return label("Title", string, 92, (1500, 130), (0, pos_y), anchor=(0.5, 1))


def screen(name, component, children, comment):
    components = [fill()]
    if component:
        components.append(component)
    return {"name": name, "comment": comment, "components": components, "children": children}


def write(file, tree):
    with open(os.path.join(OUT, file), "w", encoding="utf-8") as out:
        json.dump(tree, out, indent=1, ensure_ascii=False)
        out.write("\n")


# ---- main menu ----

def main_menu():
    tiles = [
        ("Cars", "CARS", "ShowCarMenu", None),
        ("Stars", "ACHIEVEMENTS", "ShowAchievementMenu", None),
        ("Tutorial", "HOW_TO_PLAY", "ShowTutorialMenu", None),
        ("Settings", "SETTINGS", "ShowSettingsMenu", None),
        ("Info", "ABOUT", "ShowInfoMenu", None),
    ]
    row = [button(n, s, a, (-740 + i * 370, 110), (350, 120), SECONDARY, WHITE, 34, (0.5, 0), icon)
           for i, (n, s, a, icon) in enumerate(tiles)]
    def shade(name, bottom, top, color):
        return node(name, [{"type": "RectTransform", "anchorMin": [0, bottom], "anchorMax": [1, top],
                            "sizeDelta": [0, 0]}, {"type": "Image", "color": color, "raycastTarget": False}])

    children = [
        shade("TitleShade", 0.64, 1, "#0d1b2aa6"),
        shade("TitleShadeFade", 0.56, 0.64, "#0d1b2a59"),
        shade("ButtonBandFade", 0.27, 0.31, "#0f263b59"),
        shade("ButtonBand", 0, 0.27, "#0f263bbf"),
        node("Title", [rect((0.5, 1), None, (0, -110), (1400, 220))] +
             text("ROADWISE", 180)),
        label("Subtitle", "TAGLINE", 48, (1500, 80), (0, -330), anchor=(0.5, 1), color=ACCENT),
        button("Play", "PLAY", "Play", (0, 0), (620, 200), font=96),
        node("StarsPanel", [rect((1, 1), None, (-40, -40), (300, 110)), image(CARD)], [
            node("Star", [rect((0, 0.5), None, (20, 0), (80, 80)),
                          image(ACCENT, "icons/star_on", False, aspect=True)]),
            node("Value", [rect((1, 0.5), None, (-24, 0), (180, 90))] +
                 text("0/30", 52, align="MiddleRight")),
        ]),
        node("Exit", [rect((0, 1), None, (40, -40), (120, 120)), image("#e8506e", touches=True)] +
             [{"type": "Button", "action": "ShowConfirmExitGameMenu"}], [
            node("Cross", [fill((40, 40))] + text("✕", 64)),
        ]),
        # A developer's shortcut to every star; switched on only in a developer's copy.
        node("DeveloperStars", [rect((1, 0), None, (-20, 20), (90, 90)),
                                image("#ffffff20", touches=True),
                                {"type": "Button", "action": "StarPlusPlus"}], active=False),
    ] + row
    write("main_menu.json", screen("MainMenu", {"type": "MainMenu", "ExitButton": "Exit"}, children,
                                   "The top-level screen, over the drive behind it: shaded bands behind the title and the buttons keep them readable. The menu controller writes the star count into StarsPanel/Value."))


# ---- settings ----

def toggle_row(name, string, y, action, sprite):
    return node(name, [rect((0.5, 0.5), None, (0, y), (1000, 150)), image(INSET)], [
        label("Label", string, 48, (560, 120), (40, 0), anchor=(0, 0.5), align="MiddleLeft"),
        node("Button", [rect((1, 0.5), None, (-40, 0), (130, 130)), image(SECONDARY, touches=True),
                        {"type": "Button", "action": action}], [
            node("Icon", [fill((30, 30)), image(WHITE, sprite, False, aspect=True)]),
        ]),
    ])


def lang_row(y):
    return node("Language", [rect((0.5, 0.5), None, (0, y), (1000, 150)), image(INSET)], [
        label("Label", "LANGUAGE", 48, (440, 120), (40, 0), anchor=(0, 0.5), align="MiddleLeft"),
        node("EN", [rect((1, 0.5), None, (-230, 0), (176, 110)), image("#00000000", None, False, True),
                    {"type": "Button", "action": "SelectEN"}],
             [node("Flag", [fill(), image(WHITE, "icons/flag_en", False, aspect=True)])]),
        node("PL", [rect((1, 0.5), None, (-40, 0), (176, 110)), image("#00000000", None, False, True),
                    {"type": "Button", "action": "SelectPL"}],
             [node("Flag", [fill(), image(WHITE, "icons/flag_pl", False, aspect=True)])]),
    ])


def settings_menu():
    # The last row opens the two screens of further options, side by side: the accessibility
    # options in the card, the key bindings beside it.
    children = [
        title("SETTINGS"),
        card("Card", (1120, 800), (0, -60), [
            toggle_row("Music", "MUSIC", 285, "ToggleMusic", "icons/music_on"),
            toggle_row("Sound", "SOUND", 105, "ToggleSound", "icons/sound_on"),
            lang_row(-75),
            button("Accessibility", "ACCESSIBILITY", "ShowAccessibilityMenu", (-255, -255),
                   (490, 150), SECONDARY, WHITE, 44),
        ]),
        button("Controls", "CONTROLS", "ShowControlsMenu", (255, -315), (490, 150), SECONDARY,
               WHITE, 44),
    ]
    comp = {"type": "SettingsMenu", "MusicButton": "Card/Music/Button/Icon",
            "SoundButton": "Card/Sound/Button/Icon", "ENButton": "Card/Language/EN/Flag",
            "PLButton": "Card/Language/PL/Flag", "MusicOn": "icons/music_on",
            "MusicOff": "icons/music_off", "SoundOn": "icons/sound_on", "SoundOff": "icons/sound_off",
            "PLOn": "icons/flag_pl", "PLOff": "icons/flag_pl_off", "ENOn": "icons/flag_en",
            "ENOff": "icons/flag_en_off"}
    write("settings_menu.json", screen("SettingsMenu", comp, children,
                                       "Music, sound and language; each button's sprite shows its state. The last row opens the accessibility options and the key bindings."))


# ---- controls ----

# The driving actions in the order of their bindings, each with its label.
DRIVE_ACTIONS = [("LaneLeft", "ACTION_LANE_LEFT"), ("LaneRight", "ACTION_LANE_RIGHT"),
                 ("Faster", "ACTION_FASTER"), ("Slower", "ACTION_SLOWER"),
                 ("Pause", "ACTION_PAUSE"), ("Switch", "ACTION_SWITCH")]


def key_row(name, string, y, action):
    return node(name, [rect((0.5, 0.5), None, (0, y), (1320, 84)), image(INSET)], [
        label("Label", string, 40, (800, 80), (36, 0), anchor=(0, 0.5), align="MiddleLeft"),
        button("Key", None, action, (-24, 0), (440, 70), SECONDARY, WHITE, 38, (1, 0.5)),
    ])


def controls_menu():
    rows = [key_row(name, string, 344 - i * 94, "Bind" + name)
            for i, (name, string) in enumerate(DRIVE_ACTIONS)]
    rows.append(key_row("SingleSwitch", "SINGLE_SWITCH", 344 - len(rows) * 94,
                        "ToggleSingleSwitch"))
    rows.append(label("Hint", None, 32, (1300, 100), (0, -352), bold=False, wrap=True))
    children = [title("CONTROLS", -40), card("Card", (1400, 820), (0, -60), rows)]
    comp = {"type": "ControlsMenu",
            "KeyLabels": [f"Card/{name}/Key/Label" for name, _ in DRIVE_ACTIONS],
            "SingleSwitchLabel": "Card/SingleSwitch/Key/Label", "Hint": "Card/Hint"}
    write("controls_menu.json", screen("ControlsMenu", comp, children,
                                       "The key of each driving action, picked row by row, and one-key play."))


# ---- info ----

def info_menu():
    children = [
        title("ABOUT"),
        card("Card", (1500, 640), (0, -10), [
            label("Text", None, 44, (1380, 580), (0, 0), align="UpperLeft", bold=False, wrap=True),
        ]),
        button("RoadSafety", "ROAD_SAFETY", "ShowEducationalPanelMenu", (0, 50), (560, 120),
               SECONDARY, WHITE, 44, (0.5, 0)),
    ]
    write("info_menu.json", screen("InfoMenu", {"type": "InfoMenu", "text": "Card/Text"}, children,
                                   "One page about the game; the text is the string INFO."))


# ---- the controls panel, shared by the ready and tutorial screens ----

def hint(name, icon, y, width, flip=False):
    return node(name, [rect((0.5, 0.5), None, (0, y), (width, 110)), image(INSET)], [
        node("Icon", [rect((0, 0.5), None, (20, 0), (86, 86)),
                      image(ACCENT if "arrow" in icon else WHITE, icon, False, aspect=True)]),
        node("Text", [rect((0, 0.5), None, (130, 0), (width - 160, 100))] +
             text("", 38, align="MiddleLeft", bold=False, wrap=True)),
    ])


def controls(pos, width=1200):
    keys = node("Keyboard", [rect((0.5, 0.5), None, (0, 0), (width, 500))], [
        hint("Left", "icons/arrow_left", 180, width),
        hint("Right", "icons/arrow_right", 60, width),
        hint("Down", "icons/pedal_brake", -60, width),
        hint("Up", "icons/pedal_gas", -180, width),
    ])
    touch = node("Touch", [rect((0.5, 0.5), None, (0, 0), (width, 500))], [
        hint("SwipeLeft", "icons/arrow_left", 180, width),
        hint("SwipeRight", "icons/arrow_right", 60, width),
        hint("Brake", "icons/pedal_brake", -60, width),
        hint("Gas", "icons/pedal_gas", -180, width),
    ])
    comp = {"type": "TutorialMiniMenu", "WindowsAnchor": "Keyboard", "MobileAnchor": "Touch",
            "swipeLeftText": "Touch/SwipeLeft/Text", "swipeRightText": "Touch/SwipeRight/Text",
            "holdToSlowDownText": "Touch/Brake/Text", "holdToSpeedUpText": "Touch/Gas/Text",
            "pressLeftText": ["Keyboard/Left/Text"], "pressRightText": ["Keyboard/Right/Text"],
            "pressDownText": ["Keyboard/Down/Text"], "pressUpText": ["Keyboard/Up/Text"]}
    return node("Controls", [rect((0.5, 0.5), None, pos, (width, 500)), comp], [keys, touch])


def ready_menu():
    children = [
        title("READY"),
        card("Card", (1320, 580), (0, 20), [controls((0, 0))]),
        button("Play", "PLAY", "Play", (0, 70), (520, 150), font=64, anchor=(0.5, 0)),
    ]
    write("ready_menu.json", screen("ReadyMenu", {"type": "ReadyMenu"}, children,
                                    "Before a run: the controls, then play."))


# ---- exit confirmation ----

def confirm_exit_menu():
    children = [
        card("Card", (1100, 520), (0, 0), [
            label("Question", None, 64, (980, 200), (0, 110), wrap=True),
            button("Yes", "YES", None, (-230, -130), (380, 130), "#e8506e", WHITE),
            button("No", "NO", "Back", (230, -130), (380, 130), SECONDARY, WHITE),
        ]),
    ]
    comp = {"type": "ConfirmExitMenu", "acceptButton": "Card/Yes", "text": "Card/Question"}
    write("confirm_exit_menu.json", screen("ConfirmExitMenu", comp, children,
                                           "Leave the run or the game? The code gives Yes its one action."))


# ---- cars ----

def car_tile():
    tile = {
        "name": "CarTile",
        "comment": "One car in the car menu's row. The code picks the pictures and tints the mask.",
        "scale": [1, 1, 0],
        "components": [rect((0.5, 0.5), None, (0, 0), (440, 300)), image(INSET, touches=True),
                       {"type": "Button"},
                       {"type": "CarSelection", "carImage": "Picture", "carMask": "Picture/Mask",
                        "selected": "Selected", "locked": "Lock",
                        "starsToUnlockText": "Lock/Stars"}],
        "children": [
            node("Selected", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                               "sizeDelta": [16, 16]}, image(ACCENT)]),
            node("Inner", [fill((16, 16)), image(INSET)]),
            node("Picture", [rect((0.5, 0.5), None, (0, 20), (400, 220)),
                             image(WHITE, None, False, aspect=True)], [
                node("Mask", [fill(), image(WHITE, None, False, aspect=True)]),
            ]),
            node("Lock", [rect((0.5, 0), None, (0, 18), (220, 80)), image("#0d151dcc")], [
                node("Icon", [rect((0, 0.5), None, (12, 0), (60, 60)),
                              image(WHITE, "icons/lock", False, aspect=True)]),
                node("Star", [rect((1, 0.5), None, (-12, 0), (56, 56)),
                              image(ACCENT, "icons/star_on", False, aspect=True)]),
                node("Stars", [rect((0.5, 0.5), None, (6, 0), (80, 70))] + text("", 46)),
            ]),
        ],
    }
    write("car_tile.json", tile)


def car_menu():
    frames = 6
    swatches = []
    selections = []
    for i in range(frames):
        x = 132 * (i + 1)  # swatch centres from the bar's left edge, even margins
        selections.append(node(f"Frame{i}", [rect((0, 0.5), (0.5, 0.5), (x, 0), (118, 96)),
                                             image("#00000000")]))
        swatches.append(node(f"Swatch{i}", [rect((0, 0.5), (0.5, 0.5), (x, 0), (96, 76)),
                                            image(WHITE, touches=True), {"type": "Button"}]))
    bar = node("ColorBar", [rect((0.5, 0), None, (0, 200), (frames * 132 + 133, 110)), image("#c9d3dd")], [
        node("Frames", [fill()], selections),
        node("Colors", [fill()], swatches),
    ])
    children = [
        title("CARS"),
        node("ScrollView", [rect((0.5, 0.5), None, (0, 80), (1920, 380)), image("#00000000", None, False, True),
                            {"type": "RectMask"},
                            {"type": "ScrollRect", "content": "Content"}], [
            node("Content", [rect((0, 0.5), None, (0, 0), (3500, 300))]),
        ]),
        label("Hint", "LOCKED_CAR_HINT", 38, (1500, 60), (0, 340), anchor=(0.5, 0), color=MUTED,
              bold=False),
        bar,
        button("Play", "PLAY", "ShowReadyMenu", (-60, 60), (380, 130), anchor=(1, 0), font=54),
    ]
    comp = {"type": "CarMenu", "carSelection": "ui/car_tile", "ScrollView": "ScrollView",
            "Content": "ScrollView/Content", "ColorBar": "ColorBar", "ColorsAnchor": "ColorBar/Colors",
            "ColorSelections": [f"ColorBar/Frames/Frame{i}" for i in range(frames)],
            "carsText": "Title"}
    write("car_menu.json", screen("CarMenu", comp, children,
                                  "Seven cars in a row and the selected car's colours below."))


# ---- achievements ----

def achievement_menu():
    children = [
        title("ACHIEVEMENTS"),
        node("ScrollView", [rect((0.5, 0.5), None, (0, 20), (1920, 420)), image("#00000000", None, False, True),
                            {"type": "RectMask"},
                            {"type": "ScrollRect", "content": "Content", "horizontalScrollbar": "../Scrollbar"}], [
            node("Content", [rect((0.5, 0.5), None, (0, 90), (1350, 300))]),
        ]),
        node("Scrollbar", [rect((0.5, 0.5), None, (0, -240), (1400, 20)), image(INSET, touches=True),
                           {"type": "Scrollbar", "handleRect": "Handle"}], [
            node("Handle", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.2, 1],
                             "sizeDelta": [0, 0]}, image("#8fb0cf")]),
        ]),
        label("Hint", "LOCKED_CAR_HINT", 38, (1500, 60), (0, 150), anchor=(0.5, 0), color=MUTED, bold=False),
        # The runs kept as replays, newest first: shown once there is one.
        label("RecentRuns", None, 24, (1300, 128), (0, 16), anchor=(0.5, 0), color="#d8e2ec",
              align="LowerCenter", bold=False, wrap=True) | {"active": False},
    ]
    comp = {"type": "AchievementMenu", "achievementsText": "Title", "ScrollView": "ScrollView",
            "Content": "ScrollView/Content", "recentRuns": "RecentRuns"}
    write("achievement_menu.json", screen("AchievementMenu", comp, children,
                                          "Every star earned, oldest first, then the next of each track."))


# ---- tutorial ----

# Each road rule's slide: its string and the icon that pictures it, in the order of the
# tutorial's rule list.
RULES = [("RULE_COLLISION", "icons/board_distance"), ("RULE_OVERTAKING", "icons/board_overtaking"),
         ("RULE_BARRIER", "icons/rule_barrier"), ("RULE_TRACKS", "icons/rule_tracks"),
         ("RULE_RED_LIGHT", "icons/rule_red_light"), ("RULE_STOP_SIGN", "icons/board_stop"),
         ("RULE_CLOSED_CROSSING", "icons/board_crossing"),
         ("RULE_NO_STOPPING", "icons/rule_no_stopping")]


def rule_slide(i, icon):
    return node(f"Rule{i}", [fill()], [
        card("Card", (1320, 580), (0, 20), [
            node("Band", [rect((0, 0.5), None, (0, 0), (300, 580)), image(INSET)], [
                node("Icon", [rect((0.5, 0.5), None, (0, 0), (220, 220)),
                              image(WHITE, icon, False, aspect=True)]),
            ]),
            label("Kicker", "RULES", 36, (940, 60), (340, -40), anchor=(0, 1), color=MUTED,
                  align="MiddleLeft"),
            label("Heading", None, 56, (940, 90), (340, -110), anchor=(0, 1), color=ACCENT,
                  align="MiddleLeft", wrap=True),
            label("Text", None, 44, (940, 320), (340, -220), anchor=(0, 1), align="UpperLeft",
                  bold=False, wrap=True),
        ]),
    ], active=False)


# What each control of a game pad does, in the order of the legend's rows.
PAD_ROWS = [("Lanes", "icons/arrow_right", "PAD_LANES"), ("Faster", "icons/pedal_gas", "PAD_FASTER"),
            ("Slower", "icons/pedal_brake", "PAD_SLOWER"), ("Pause", "icons/pause", "PAD_PAUSE"),
            ("Back", "icons/back", "PAD_BACK")]


def pad_legend():
    rows = []
    for i, (name, icon, string) in enumerate(PAD_ROWS):
        rows.append(node(name, [rect((0.5, 0.5), None, (0, 175 - i * 95), (1240, 88)), image(INSET)], [
            node("Icon", [rect((0, 0.5), None, (20, 0), (70, 70)),
                          image(ACCENT if "arrow" in icon else WHITE, icon, False, aspect=True)]),
            label("Text", string, 38, (1080, 80), (120, 0), anchor=(0, 0.5), align="MiddleLeft",
                  bold=False),
        ]))
    return card("Pad", (1320, 640), (0, 30),
                [label("Heading", "PAD_CONTROLS", 52, (1240, 70), (0, 262), color=ACCENT)] + rows)


def tutorial_menu():
    pad = pad_legend()
    pad["active"] = False
    slide0 = node("Slide0", [fill()], [
        card("Card", (1320, 580), (0, 20), [controls((0, 0))]),
        pad,
    ])
    slide1 = node("Slide1", [fill()], [
        card("Stars", (640, 560), (-340, 20), [
            node("Icon", [rect((0.5, 1), None, (0, -30), (120, 120)),
                          image(ACCENT, "icons/star_on", False, aspect=True)]),
            label("Heading", None, 52, (580, 80), (0, -160), anchor=(0.5, 1)),
            label("Text", "SCORE_INFO", 36, (560, 300), (0, 30), anchor=(0.5, 0), bold=False, wrap=True),
        ]),
        card("Car", (640, 560), (340, 20), [
            node("Icon", [rect((0.5, 1), None, (0, -30), (120, 120)),
                          image(WHITE, "icons/lock", False, aspect=True)]),
            label("Heading", None, 52, (580, 80), (0, -160), anchor=(0.5, 1)),
            label("Text", "LOCKED_CAR_HINT", 36, (560, 300), (0, 30), anchor=(0.5, 0), bold=False, wrap=True),
        ]),
    ], active=False)
    children = [
        title("HOW_TO_PLAY"),
        slide0, slide1,
    ] + [rule_slide(i, icon) for i, (_, icon) in enumerate(RULES)] + [
        button("Next", "NEXT", "ShowNextSlide", (-300, 70), (420, 140), SECONDARY, WHITE, 54, (0.5, 0),
               icon="icons/arrow_right"),
        button("Play", "PLAY", "Play", (300, 70), (420, 140), font=60, anchor=(0.5, 0)),
    ]
    comp = {"type": "TutorialMenu", "achievementsText": "Slide1/Stars/Heading",
            "carText": "Slide1/Car/Heading", "scoreInfoText": "Slide1/Stars/Text",
            "Slide0": "Slide0", "Slide1": "Slide1", "KeysCard": "Slide0/Card",
            "PadCard": "Slide0/Pad",
            "Rules": [f"Rule{i}" for i in range(len(RULES))],
            "RuleHeading": [f"Rule{i}/Card/Heading" for i in range(len(RULES))],
            "RuleText": [f"Rule{i}/Card/Text" for i in range(len(RULES))]}
    write("tutorial_menu.json", screen("TutorialMenu", comp, children,
                                       "The controls (a game pad's, while one is connected), stars and cars, then one slide per road rule."))


# ---- road safety boards ----

# Each board's colour and the icon of its topic, in the order of the string table's boards:
# level crossings, the STOP sign, schools, overtaking, being seen, distance, eyes on the road.
BOARDS = [("#2f7fc1", "icons/board_crossing"), ("#c71f1a", "icons/board_stop"),
          ("#e0a800", "icons/board_school"), ("#3f9b55", "icons/board_overtaking"),
          ("#8a5cc7", "icons/board_visibility"), ("#d9921c", "icons/board_distance"),
          ("#2ea0d6", "icons/board_phone")]


def arrow_button(name, action, icon, anchor, pos):
    return node(name, [rect(anchor, (0.5, 0.5), pos, (150, 150)), image(SECONDARY, touches=True),
                       {"type": "Button", "action": action}], [
        node("Icon", [rect((0.5, 0.5), None, (0, 0), (100, 100)),
                      image(WHITE, icon, False, aspect=True)]),
    ])


def educational_panel_menu():
    boards = []
    for i, (color, icon) in enumerate(BOARDS):
        boards.append(node(f"Board{i}", [rect((0.5, 0.5), None, (0, -30), (1560, 760)), image(CARD)], [
            node("Band", [rect((0, 0.5), None, (0, 0), (220, 760)), image(color)], [
                node("Icon", [rect((0.5, 0.5), None, (0, 0), (170, 170)),
                              image(WHITE, icon, False, aspect=True)]),
            ]),
            node("Heading", [rect((0, 1), None, (270, -50), (1250, 90))] +
                 text("", 60, ACCENT, align="MiddleLeft")),
            node("Rule", [rect((0, 1), None, (270, -150), (1250, 6)), image(color, None, False)]),
            node("Text", [rect((0, 1), None, (270, -190), (1250, 520))] +
                 text("", 42, align="UpperLeft", bold=False, wrap=True)),
        ], active=False))
    children = [title("ROAD_SAFETY", -40)] + boards + [
        arrow_button("Previous", "ShowPreviousBoard", "icons/arrow_left", (0, 0.5), (90, -30)),
        arrow_button("Next", "ShowNextBoard", "icons/arrow_right", (1, 0.5), (-90, -30)),
        button("Play", "PLAY", "Play", (-60, 40), (340, 120), anchor=(1, 0), font=50),
    ]
    comp = {"type": "EducationalPanelMenu", "Panel": [f"Board{i}" for i in range(7)],
            "Heading": [f"Board{i}/Heading" for i in range(7)],
            "Text": [f"Board{i}/Text" for i in range(7)]}
    write("educational_panel_menu.json", screen("EducationalPanelMenu", comp, children,
                                                "Seven boards of road-safety advice; one is drawn each time, the arrows step through all."))


# ---- pause and summary ----

def widgets(y):
    out = []
    for i, name in enumerate(["Distance", "Score", "Time"]):
        out.append(node(name, [rect((0.5, 0.5), None, ((i - 1) * 560, y), (540, 190)), image(INSET)], [
            {"template": "ui/progress_widget", "name": "Widget"},
        ]))
    return out


def pause_menu():
    children = [
        card("Card", (1740, 760), (0, 0), [
            label("Title", "PAUSED", 84, (1300, 120), (0, -40), anchor=(0.5, 1)),
            label("Message", "PAUSE_HINT", 40, (1300, 60), (0, -160), anchor=(0.5, 1), color=ACCENT),
        ] + widgets(20) + [
            button("Resume", "RESUME", "Resume", (-540, 60), (330, 130), font=44, anchor=(0.5, 0)),
            button("Restart", "RESTART", "Restart", (-180, 60), (330, 130), ACCENT, INK, 40, (0.5, 0)),
            button("Settings", "SETTINGS", "ShowSettingsMenu", (180, 60), (330, 130), SECONDARY, WHITE, 40,
                   (0.5, 0)),
            button("Menu", "MENU", "ShowMainMenu", (540, 60), (330, 130), SECONDARY, WHITE, 44, (0.5, 0)),
        ]),
    ]
    comp = {"type": "PauseMenu", "MessageText": "Card/Message",
            "progresses": [f"Card/{n}/Widget" for n in ["Distance", "Score", "Time"]]}
    write("pause_menu.json", screen("PauseMenu", comp, children,
                                    "Over a paused run: the three tracks as bars, resume, restart, settings, menu."))


def summary_widget():
    """The summary's form of a track's result: the name over the run's figure in large type,
    and beside the figure a '+N' badge of the stars the run earned, hidden when it earned none."""
    tile = {
        "name": "SummaryWidget",
        "comment": "One track's result on the summary screen. The summary sets the track through Init.",
        "scale": [1, 1, 0],
        "components": [rect((0.5, 0.5), None, (0, 0), (500, 150)),
                       {"type": "Progress", "achievementProgress": "Badge",
                        "achievementStar": "Badge/Star", "achievementText": "Badge/Text",
                        "ValueText": "Value", "DescriptionText": "Name"}],
        "children": [
            node("Name", [rect((0, 1), None, (0, 0), (500, 44))] + text("", 30, MUTED, "MiddleLeft")),
            node("Value", [rect((0, 0), None, (0, 4), (300, 96))] + text("", 64, align="MiddleLeft")),
            node("Badge", [rect((1, 0), None, (0, 0), (190, 104))], [
                node("Star", [rect((0, 0.5), None, (0, 0), (72, 72)),
                              image(ACCENT, "icons/star_off", False, aspect=True)]),
                node("Text", [rect((1, 0.5), None, (0, 0), (110, 80))] + text("+0", 44, align="MiddleLeft")),
            ]),
        ],
    }
    write("summary_widget.json", tile)


def summary_menu():
    # The pop-up of a star earned at the end of a run rests in the top-right corner of the
    # screen, over the card's right end: title and message stay to the left of it, the figures
    # below it.
    boxes = []
    for i, name in enumerate(["Distance", "Score", "Time"]):
        boxes.append(node(name, [rect((0.5, 0.5), None, ((i - 1) * 560, -60), (540, 170)), image(INSET)], [
            {"template": "ui/summary_widget", "name": "Widget"},
        ]))
    new_car = node("NewCar", [rect((0.5, 0), None, (0, 192), (1660, 90)), image(INSET)], [
        node("Icon", [rect((0, 0.5), None, (24, 0), (64, 64)),
                      image(ACCENT, "icons/star_on", False, aspect=True)]),
        label("Label", "NEW_CAR_UNLOCKED", 42, (1080, 80), (110, 0), anchor=(0, 0.5), color=ACCENT,
              align="MiddleLeft"),
        button("Cars", "SEE_NEW_CAR", "ShowCarMenu", (-12, 0), (420, 72), SECONDARY, WHITE, 38, (1, 0.5)),
    ], active=False)
    children = [
        card("Card", (1740, 860), (0, 0), [
            label("Title", "RUN_OVER", 80, (1320, 110), (70, -30), anchor=(0, 1), align="MiddleLeft"),
            # The fault's sign beside its message: the message is in the same accent as the
            # new car's, so the sign tells a fault from a success without the colour.
            node("FaultIcon", [rect((0, 1), None, (70, -209), (72, 72)),
                               image(ACCENT, "icons/fault", False, aspect=True)]),
            label("Message", None, 40, (1230, 190), (160, -150), anchor=(0, 1), color=ACCENT,
                  align="MiddleLeft", wrap=True),
            # Shown only after a run under slower traffic: the stars it could bring.
            dict(label("SlowerTraffic", None, 30, (320, 230), (-30, -150), anchor=(1, 1),
                       align="UpperRight", wrap=True), active=False),
            button("WatchAgain", "WATCH_AGAIN", "WatchAgain", (-40, -34), (340, 104), "#5fb6e8",
                   INK, 36, (1, 1)),
        ] + boxes + [
            new_car,
            button("Menu", "MENU", "ShowMainMenu", (-220, 42), (400, 125), SECONDARY, WHITE, 44, (0.5, 0)),
            button("Restart", "RESTART", "Restart", (220, 42), (400, 125), font=44, anchor=(0.5, 0)),
        ]),
        # In the card's place while the run is watched again: the rule that the fault broke.
        node("WatchBanner", [rect((0.5, 1), None, (0, -40), (1500, 200)),
                             image("#0d151dc8")], [
            node("Rule", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                           "anchoredPosition": [0, 0], "sizeDelta": [-80, -30]}] +
                 text("", 40, ACCENT, wrap=True)),
        ], active=False),
    ]
    comp = {"type": "SummaryMenu", "messageText": "Card/Message", "newCar": "Card/NewCar",
            "slowerTrafficNote": "Card/SlowerTraffic", "card": "Card", "watchBanner": "WatchBanner",
            "watchRule": "WatchBanner/Rule", "watchAgainButton": "Card/WatchAgain",
            "progresses": [f"Card/{n}/Widget" for n in ["Distance", "Score", "Time"]]}
    write("summary_menu.json", screen("SummaryMenu", comp, children,
                                      "After a fault: its message, the stars the run earned, a new car, restart or menu."))


if __name__ == "__main__":
    main_menu()
    settings_menu()
    controls_menu()
    info_menu()
    ready_menu()
    confirm_exit_menu()
    car_tile()
    car_menu()
    achievement_menu()
    tutorial_menu()
    educational_panel_menu()
    pause_menu()
    summary_widget()
    summary_menu()
