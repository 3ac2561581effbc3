#!/usr/bin/env python3
"""Plays the first screen as a person does: a real window on a virtual X display, real mouse
clicks where each button is drawn, and a check of the screen that opens.

The game is run with --print-layout, which says which screen is on show and where its buttons
are in window points; a screenshot (with ImageMagick, where installed) confirms that each is
drawn there. Each button is clicked at its centre with xdotool; Escape goes back. The
windows are tried at several sizes on displays of two sizes, after a resize and in and out of
full screen, and once started full screen, without a window manager (the game must place
itself) and, where openbox is installed, with one. A screenshot of every main screen is kept beside the build for a person to look at.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
"""

import argparse
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77

# What each main-screen button opens.
MAIN_BUTTONS = {
    "Exit": "ConfirmExitMenu",
    "Cars": "CarMenu",
    "Stars": "AchievementMenu",
    "Tutorial": "TutorialMenu",
    "Settings": "SettingsMenu",
    "Info": "InfoMenu",
}
PLAY_OPENS = "InGameUI"

# (display size, window size) pairs: every window fits its display.
CASES = [
    ((1920, 1080), (1280, 720)),
    ((1920, 1080), (1600, 900)),
    ((1920, 1080), (1024, 768)),
    ((2560, 1440), (1280, 720)),
    ((2560, 1440), (1600, 900)),
    ((2560, 1440), (1024, 768)),
]
RESIZE_TO = (1100, 650)
TIMEOUT = 30.0


class Failure(Exception):
    pass


class VirtualDisplay:
    def __init__(self, width, height, window_manager=False):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise Failure("Xvfb did not start")
        self.name = ":" + number
        self.window_manager = None
        if window_manager:
            self.window_manager = subprocess.Popen(
                ["openbox"], env={**os.environ, "DISPLAY": self.name},
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)

    def close(self):
        for process in (self.window_manager, self.process):
            if process is not None:
                process.terminate()
                process.wait(timeout=10)


class Game:
    """The game in a window; its stdout lines are read as they come."""

    def __init__(self, binary, display, width, height, data_dir, fullscreen=False):
        env = dict(os.environ)
        env.update({"DISPLAY": display.name, "ROADWISE_DATA_DIR": data_dir,
                    "XDG_DATA_HOME": data_dir, "LANG": "C", "LC_ALL": "C",
                    "LP_NUM_THREADS": "2"})
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.display = display
        self.process = subprocess.Popen(
            [binary, "--print-layout", "--width", str(width), "--height", str(height)] +
            (["--fullscreen"] if fullscreen else []),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        self.lines = queue.Queue()
        self.screen = None
        self.layout = None  # (screen, width, height, {name: (left, top, w, h)})
        threading.Thread(target=self._read, daemon=True).start()
        self.window = self._find_window()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def _xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], capture_output=True, text=True,
                                env={**os.environ, "DISPLAY": self.display.name})
        return result.stdout.strip()

    def _find_window(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            found = self._xdotool("search", "--name", "^Roadwise$")
            if found:
                return found.split()[0]
            if self.process.poll() is not None:
                raise Failure("the game ended early: " + self.process.stderr.read())
            time.sleep(0.1)
        raise Failure("no game window appeared")

    def _take(self, deadline):
        try:
            line = self.lines.get(timeout=max(deadline - time.monotonic(), 0.01))
        except queue.Empty:
            return False
        if line is None:
            raise Failure("the game ended: " + self.process.stderr.read())
        key, _, value = line.partition(": ")
        if key == "screen":
            self.screen = value
        elif key == "layout":
            screen, size, count = value.split()
            width, height = (int(v) for v in size.split("x"))
            buttons = {}
            for _ in range(int(count)):
                entry = self.lines.get(timeout=TIMEOUT)
                name, *numbers = entry.partition(": ")[2].split()
                buttons[name] = tuple(int(v) for v in numbers)
            self.layout = (screen, width, height, buttons)
        return True

    def wait_for(self, screen, size=None):
        """Waits for a steady layout of the screen (at the size, if given); returns its buttons."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            if self.layout and self.layout[0] == screen and self.screen == screen and (
                    size is None or self.layout[1:3] == size):
                return self.layout
            if time.monotonic() > deadline:
                raise Failure(f"waited for {screen} at {size}; last screen {self.screen}, "
                              f"last layout {self.layout}")
            self._take(deadline)

    def wait_for_screen(self, screen):
        deadline = time.monotonic() + TIMEOUT
        while self.screen != screen:
            if time.monotonic() > deadline:
                raise Failure(f"waited for {screen}; the screen is {self.screen}")
            self._take(deadline)

    def click(self, x, y):
        self.layout = None
        self._xdotool("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.1)
        self._xdotool("click", "1")

    def key(self, name):
        self.layout = None
        self._xdotool("windowfocus", "--sync", self.window)
        self._xdotool("key", name)

    def resize(self, width, height):
        self.layout = None
        self._xdotool("windowsize", "--sync", self.window, str(width), str(height))

    def origin(self):
        """The window's top-left corner on the display."""
        out = self._xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def pixels(self, path, points):
        """The colours at the points of a screenshot, as (r, g, b)."""
        query = " ".join(f"%[pixel:p{{{x},{y}}}]" for x, y in points)
        out = subprocess.run(["convert", path, "-format", query, "info:"], capture_output=True,
                             text=True).stdout.split()
        colours = []
        for entry in out:
            inner = entry[entry.index("(") + 1:entry.index(")")]
            colours.append(tuple(int(float(v.rstrip("%"))) for v in inner.split(",")[:3]))
        return colours

    def screenshot(self, path):
        if shutil.which("import") is None:  # ImageMagick's; the pictures are for people only
            return
        subprocess.run(["import", "-window", "root", path], capture_output=True,
                       env={**os.environ, "DISPLAY": self.display.name})

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()


def check_fits(layout, where):
    _, width, height, buttons = layout
    if set(buttons) != set(MAIN_BUTTONS) | {"Play"}:
        raise Failure(f"{where}: the main screen shows {sorted(buttons)}")
    for name, (left, top, w, h) in buttons.items():
        if left < 0 or top < 0 or left + w > width or top + h > height or w <= 0 or h <= 0:
            raise Failure(f"{where}: {name} at {left},{top} {w}x{h} is not inside the "
                          f"{width}x{height} window")


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def check_drawn(game, layout, path, where):
    """Each button must be drawn where the layout says: a fill of one colour just inside its
    left and right ends, unlike what lies just outside them."""
    if shutil.which("convert") is None or not os.path.exists(path):
        return
    x0, y0 = game.origin()
    names = sorted(layout[3])
    points = []
    for name in names:
        left, top, w, h = layout[3][name]
        inset = max(3, w // 30)
        middle = y0 + top + h // 2
        points += [(x0 + left + inset, middle), (x0 + left + w - 1 - inset, middle),
                   (x0 + left - inset - 2, middle), (x0 + left + w + inset + 1, middle)]
    colours = game.pixels(path, points)
    for i, name in enumerate(names):
        inside_left, inside_right, outside_left, outside_right = colours[i * 4:i * 4 + 4]
        if distance(inside_left, inside_right) > 24:
            raise Failure(f"{where}: {name} is not drawn where it is said to be: its two ends "
                          f"are {inside_left} and {inside_right}")
        if min(distance(inside_left, outside_left), distance(inside_right, outside_right)) < 24:
            raise Failure(f"{where}: {name} does not stand out where it is said to be: inside "
                          f"{inside_left}, outside {outside_left} and {outside_right}")


def click_and_check(game, layout, name, opens, where):
    left, top, w, h = layout[3][name]
    game.click(left + w // 2, top + h // 2)
    try:
        game.wait_for_screen(opens)
    except Failure as failure:
        raise Failure(f"{where}: clicking {name} at its centre: {failure}") from None


def back_to_main(game, size):
    game.key("Escape")
    return game.wait_for("MainMenu", size)


def run_case(binary, display_size, window_size, shots, window_manager=False):
    where = (f"{window_size[0]}x{window_size[1]} window on a {display_size[0]}x{display_size[1]} "
             f"display{' with a window manager' if window_manager else ''}")
    display = VirtualDisplay(*display_size, window_manager)
    data_dir = tempfile.mkdtemp(prefix="roadwise-window-")
    game = None
    try:
        game = Game(binary, display, window_size[0], window_size[1], data_dir)
        layout = game.wait_for("MainMenu", window_size)
        check_fits(layout, where)
        tag = f"{display_size[0]}{'_wm' if window_manager else ''}"
        shot = os.path.join(shots, f"main_{tag}_{window_size[0]}x{window_size[1]}.png")
        game.screenshot(shot)
        check_drawn(game, layout, shot, where)
        for name, opens in MAIN_BUTTONS.items():
            click_and_check(game, layout, name, opens, where)
            layout = back_to_main(game, window_size)

        game.resize(*RESIZE_TO)
        resized = f"{where}, resized to {RESIZE_TO[0]}x{RESIZE_TO[1]}"
        layout = game.wait_for("MainMenu", RESIZE_TO)
        check_fits(layout, resized)
        shot = os.path.join(shots, f"main_{tag}_resized.png")
        game.screenshot(shot)
        check_drawn(game, layout, shot, resized)
        for name in ("Settings", "Cars"):
            click_and_check(game, layout, name, MAIN_BUTTONS[name], resized)
            layout = back_to_main(game, RESIZE_TO)

        game.key("F11")
        full = f"{where}, full screen"
        layout = game.wait_for("MainMenu", display_size)
        check_fits(layout, full)
        shot = os.path.join(shots, f"main_{tag}_fullscreen.png")
        game.screenshot(shot)
        check_drawn(game, layout, shot, full)
        for name in ("Info", "Stars"):
            click_and_check(game, layout, name, MAIN_BUTTONS[name], full)
            layout = back_to_main(game, display_size)

        game.key("F11")
        layout = game.wait_for("MainMenu", RESIZE_TO)
        check_fits(layout, f"{where}, out of full screen")
        click_and_check(game, layout, "Play", PLAY_OPENS, f"{where}, out of full screen")
    finally:
        if game:
            game.close()
        display.close()
        shutil.rmtree(data_dir, ignore_errors=True)


def run_fullscreen_start(binary, display_size, window_size):
    where = f"started full screen on a {display_size[0]}x{display_size[1]} display"
    display = VirtualDisplay(*display_size)
    data_dir = tempfile.mkdtemp(prefix="roadwise-window-")
    game = None
    try:
        game = Game(binary, display, window_size[0], window_size[1], data_dir, fullscreen=True)
        layout = game.wait_for("MainMenu", display_size)
        check_fits(layout, where)
        click_and_check(game, layout, "Settings", MAIN_BUTTONS["Settings"], where)
        back_to_main(game, display_size)
        game.key("F11")
        windowed = f"{where}, then windowed"
        layout = game.wait_for("MainMenu", window_size)
        check_fits(layout, windowed)
        click_and_check(game, layout, "Cars", MAIN_BUTTONS["Cars"], windowed)
    finally:
        if game:
            game.close()
        display.close()
        shutil.rmtree(data_dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--shots", default=".")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (scripts/install-deps installs it)")
            return SKIP
    os.makedirs(args.shots, exist_ok=True)
    if shutil.which("convert") is None or shutil.which("import") is None:
        print("not checked: the pictures of the buttons (ImageMagick is not installed)")
    failures = 0
    for display_size, window_size in CASES:
        try:
            run_case(args.binary, display_size, window_size, args.shots)
            print(f"ok: {window_size[0]}x{window_size[1]} on {display_size[0]}x{display_size[1]}")
        except Failure as failure:
            print(f"FAILED: {failure}")
            failures += 1
    # A window manager, where one is installed, places and sizes the window in its own time.
    if shutil.which("openbox") is not None:
        for display_size, window_size in (CASES[0], CASES[5]):
            try:
                run_case(args.binary, display_size, window_size, args.shots, window_manager=True)
                print(f"ok: {window_size[0]}x{window_size[1]} on {display_size[0]}x"
                      f"{display_size[1]} with a window manager")
            except Failure as failure:
                print(f"FAILED: {failure}")
                failures += 1
    else:
        print("not tried: with a window manager (openbox is not installed)")
    try:
        run_fullscreen_start(args.binary, (1920, 1080), (1280, 720))
        print("ok: started full screen")
    except Failure as failure:
        print(f"FAILED: {failure}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
