#!/usr/bin/env python3
"""The browser build in a real headless Chromium: the page loads and draws, PLAY starts a run,
scripted keys drive it, a screenshot shows the road and the in-run interface, the console
stays free of errors, a hidden page pauses the run, the stars and the accessibility options
chosen on their screen survive a reload, and a tap plays on a touch screen. Prints key: value lines, among them the time to the first frame and
the frames per second in the browser.

    browser_test.py BUILD_DIR [--screenshot FILE] [--drive SECONDS]
"""

import argparse
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "web"))
import devtools  # noqa: E402
import png  # noqa: E402
import serve  # noqa: E402

WIDTH, HEIGHT = 1280, 720
# Where the main screen's PLAY button sits, as fractions of the page.
PLAY_AT = (0.5, 0.555)
# Where the summary's Watch again button sits, as fractions of the page.
WATCH_AGAIN_AT = (0.844, 0.181)
# The first distance star.
FIRST_STAR_METRES = 50.0
# Buttons on the way to the accessibility options, as fractions of the page.
SETTINGS_AT = (0.692, 0.843)
ACCESSIBILITY_AT = (0.367, 0.792)
CAPTIONS_AT = (0.421, 0.796)
REDUCED_MOTION_AT = (0.880, 0.296)
MUSIC_DOWN_AT = (0.315, 0.463)
TEXT_150_AT = (0.435, 0.296)


class Failure(Exception):
    pass


# The share of asphalt below the horizon that counts as the road in view.
MIN_ROAD = 0.3


def status(browser):
    return browser.evaluate("window.roadwiseStatus ? window.roadwiseStatus() : {}") or {}


def wait_status(browser, test, timeout, what):
    deadline = time.time() + timeout
    last = {}
    while time.time() < deadline:
        last = status(browser)
        if last and test(last):
            return last
        time.sleep(0.1)
    raise Failure(f"waited {timeout} s for {what}; the game says {last}")


def check_console(browser, when):
    errors = browser.errors()
    if errors:
        raise Failure(f"the console has errors {when}:\n" +
                      "\n".join(f"  {level}: {text}" for level, text in errors))


def load(browser, url=None):
    """Opens the page (or reloads it without a URL) and waits for its first frame."""
    # The old document answers until the new one commits: it is marked so as not to be taken
    # for the new one.
    browser.evaluate("window.roadwiseOldPage = true")
    if url is None:
        browser.reload()
    else:
        browser.navigate(url)
    failed_page = ("document.getElementById('loading') !== null && "
                   "document.getElementById('loading').classList.contains('failed')")
    browser.wait_for(f"window.roadwiseOldPage === undefined && "
                     f"(window.roadwiseFirstFrameMs !== undefined || ({failed_page}))", 120)
    failed = browser.evaluate(failed_page)
    if failed:
        raise Failure("the page says: " + browser.evaluate(
            "document.getElementById('status').textContent"))
    return browser.evaluate("window.roadwiseFirstFrameMs")


def press_play(browser):
    browser.click(WIDTH * PLAY_AT[0], HEIGHT * PLAY_AT[1])
    # Screens that may stand between PLAY and the road (a first-run tutorial, a ready screen)
    # are passed with a tap, as a player would.
    for _ in range(4):
        try:
            return wait_status(browser, lambda s: s.get("screen") == "InGameUI", 4,
                               "the in-run interface")
        except Failure:
            browser.click(WIDTH / 2, HEIGHT / 2)
    return wait_status(browser, lambda s: s.get("screen") == "InGameUI", 4,
                       "the in-run interface after PLAY")


def click_at(browser, at, screen):
    browser.click(WIDTH * at[0], HEIGHT * at[1])
    return wait_status(browser, lambda s: s.get("screen") == screen, 5, f"the {screen}")


def choose_options(browser):
    """Changes options on the accessibility screen as a player would, and gives them back."""
    click_at(browser, SETTINGS_AT, "SettingsMenu")
    click_at(browser, ACCESSIBILITY_AT, "AccessibilityMenu")
    for at in (CAPTIONS_AT, REDUCED_MOTION_AT, MUSIC_DOWN_AT, TEXT_150_AT):
        click_at(browser, at, "AccessibilityMenu")
        time.sleep(0.2)
    return status(browser).get("options", {})


def set_hidden(browser, hidden):
    # Headless pages are never really hidden; the page is told so as a browser tells it.
    state = "hidden" if hidden else "visible"
    browser.evaluate(
        f"Object.defineProperty(document, 'hidden', {{value: {str(hidden).lower()}, "
        f"configurable: true}}); Object.defineProperty(document, 'visibilityState', "
        f"{{value: '{state}', configurable: true}}); "
        "document.dispatchEvent(new Event('visibilitychange'))")


def check_screenshot(path):
    image = png.read(path)
    # The road: grey asphalt below the horizon in the middle of the picture.
    road = list(png.pixels(image, 0.35, 0.6, 0.65, 0.95))
    asphalt = sum(1 for r, g, b in road if max(r, g, b) - min(r, g, b) < 24 and 20 < r < 140)
    # The in-run interface: white lettering on its panels along the top.
    top = list(png.pixels(image, 0.2, 0.0, 0.8, 0.16, step=1))
    lettering = sum(1 for r, g, b in top if min(r, g, b) > 225)
    # Traffic: strongly coloured pixels where the road is (cars, not grass or asphalt).
    coloured = sum(1 for r, g, b in road if max(r, g, b) - min(r, g, b) > 80 and not
                   (g > r and g > b))
    return asphalt / len(road), lettering, coloured


def run(args):
    server = serve.Server(os.path.abspath(args.build))
    browser = devtools.Browser(WIDTH, HEIGHT)
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT,
                     deviceScaleFactor=1, mobile=False)
        # A fixed seed gives the same road and traffic every time.
        url = server.url("index.html?seed=1")
        started = time.time()
        first_frame_ms = load(browser, url)
        print(f"first_frame_ms: {first_frame_ms:.0f}")
        menu = wait_status(browser, lambda s: s.get("screen") == "MainMenu", 60, "the main screen")
        print(f"load_s: {time.time() - started:.1f}")
        check_console(browser, "on the main screen")
        stars_before = menu["stars"]
        if stars_before != 0:
            raise Failure(f"a fresh browser profile starts with {stars_before} stars")

        press_play(browser)
        browser.key("KeyW", "w", True)
        begin = status(browser)
        begin_time = time.time()
        distance = 0.0
        current = begin
        # Pictures every so often during the run (at half size, so they are quick to read);
        # the one with the most traffic in view is kept.
        best = None
        next_shot = 2.0
        with tempfile.TemporaryDirectory() as scratch:
            while time.time() - begin_time < args.drive:
                time.sleep(0.25)
                current = status(browser)
                distance = max(distance, current.get("distance", 0.0))
                if current.get("screen") != "InGameUI":
                    if best is not None:
                        break  # the run ended (a fault): its summary is on show
                    continue
                if time.time() - begin_time >= next_shot:
                    next_shot += 1.5
                    shot = os.path.join(scratch, f"shot{next_shot:.1f}.png")
                    browser.screenshot(shot, WIDTH, HEIGHT, 0.5)
                    figures = check_screenshot(shot)
                    # Of the pictures that show the road, the one with the most traffic; a
                    # train or a car right in front can fill one picture, not every one.
                    shows_road = figures[0] >= MIN_ROAD
                    best_shows_road = best is not None and best[1][0] >= MIN_ROAD
                    if (best is None or (shows_road and not best_shows_road) or
                            (shows_road == best_shows_road and figures[2] > best[1][2])):
                        best = (open(shot, "rb").read(), figures)
        elapsed = time.time() - begin_time
        fps = (current["frames"] - begin["frames"]) / elapsed
        browser.key("KeyW", "w", False)
        print(f"browser_fps: {fps:.1f}")
        print(f"distance_m: {distance:.1f}")
        if best is None:
            raise Failure("the run never showed the in-run interface long enough for a screenshot")
        with open(args.screenshot, "wb") as out:
            out.write(best[0])
        road, lettering, coloured = best[1]
        print(f"screenshot: {args.screenshot}")
        print(f"road_fraction: {road:.2f}")
        print(f"ui_pixels: {lettering}")
        print(f"traffic_pixels: {coloured}")
        if road < MIN_ROAD:
            raise Failure(f"no screenshot of the run shows the road "
                          f"({road:.0%} asphalt below the horizon)")
        if lettering < 50:
            raise Failure(f"the screenshot shows no in-run interface ({lettering} pixels)")
        # Traffic comes with the player's car: once the run moves, cars must be seen on it.
        if distance > 0.0 and coloured < 40:
            raise Failure(f"no traffic in view on any picture of the run ({coloured} pixels)")
        check_console(browser, "while driving")

        # A hidden page (another tab) pauses a run in progress.
        if status(browser).get("screen") == "InGameUI":
            set_hidden(browser, True)
            # A fault in the frames between the look and the hiding ends the run first: its
            # summary has no run left to pause.
            paused = wait_status(
                browser, lambda s: s.get("screen") in ("PauseMenu", "SummaryMenu"), 5,
                "the pause screen while the page is hidden")
            set_hidden(browser, False)
            time.sleep(0.5)
            print(f"hidden_page: {paused['screen']}")
            if paused["screen"] == "PauseMenu" and status(browser).get("screen") != "PauseMenu":
                raise Failure("the run went on by itself when the page was shown again")

        stars_after = wait_status(browser, lambda s: "stars" in s, 5, "the stars")["stars"]
        print(f"stars_earned: {stars_after - stars_before}")
        if stars_after > stars_before:
            expected = stars_after
        elif distance >= FIRST_STAR_METRES:
            raise Failure(f"{distance:.0f} m driven and no star earned")
        else:
            # The run could not reach the first star (the road has nothing to drive yet): the
            # storage still has to come back after a reload, so one star is put there as the
            # game writes it.
            print("star_check: seeded (the run earned none)")
            browser.evaluate("localStorage.setItem('roadwise/stars0', 'i:1')")
            expected = 1
        # An entry no UTF-8 can hold (a lone surrogate) costs only itself, with one warning.
        browser.evaluate("localStorage.setItem('roadwise/damaged', 's:\\uD800')")
        warnings_before = len(browser.console)
        load(browser)
        again = wait_status(browser, lambda s: s.get("screen") == "MainMenu", 60,
                            "the main screen after the reload")
        print(f"stars_after_reload: {again['stars']}")
        if again["stars"] != expected:
            raise Failure(f"{expected} stars before the reload, {again['stars']} after "
                          f"(with one unreadable entry in the storage)")
        unreadable = [text for _, text in browser.console[warnings_before:]
                      if "could not be read" in text]
        print(f"unreadable_entry_warnings: {len(unreadable)}")
        if len(unreadable) != 1:
            raise Failure(f"expected one warning about the unreadable entry, got {unreadable}")
        check_console(browser, "after the reload")

        # The comfort and access options a player chose come back after a reload.
        chosen = choose_options(browser)
        expected_options = {"captions": True, "reducedMotion": True, "textSize": 150}
        for key, value in expected_options.items():
            if chosen.get(key) != value:
                raise Failure(f"the accessibility screen set {key} to {chosen.get(key)}, "
                              f"not {value}")
        if abs(chosen.get("musicVolume", 0.0) - 0.9) > 1e-4:
            raise Failure(f"one step down left the music at {chosen.get('musicVolume')}")
        load(browser)
        reloaded = wait_status(browser, lambda s: s.get("screen") == "MainMenu", 60,
                               "the main screen after the options' reload").get("options", {})
        same = reloaded.keys() == chosen.keys() and all(
            abs(reloaded[key] - chosen[key]) < 1e-6 for key in chosen)
        print(f"options_after_reload: {'same' if same else reloaded}")
        if not same:
            raise Failure(f"options {chosen} before the reload, {reloaded} after")
        check_console(browser, "after the options' reload")

        # On a touch screen the same page plays by touch: a tap on PLAY starts the run.
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        load(browser, url)
        wait_status(browser, lambda s: s.get("screen") == "MainMenu", 60, "the main screen")
        x, y = WIDTH * PLAY_AT[0], HEIGHT * PLAY_AT[1]
        browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        time.sleep(0.1)
        browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        touched = wait_status(browser, lambda s: s.get("screen") != "MainMenu", 10,
                              "a screen after a tap on PLAY")
        print(f"touch_play: {touched['screen']}")
        check_console(browser, "when played by touch")

        # Nobody steers: the run meets a fault, and Watch again on its summary plays its last
        # seconds again and comes back to the summary.
        wait_status(browser, lambda s: s.get("screen") == "SummaryMenu", 180,
                    "the summary of a run nobody steers")
        time.sleep(0.5)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        browser.click(WIDTH * WATCH_AGAIN_AT[0], HEIGHT * WATCH_AGAIN_AT[1])
        wait_status(browser, lambda s: s.get("watching"), 5, "the run played again")
        back = wait_status(browser, lambda s: not s.get("watching"), 40,
                           "the summary after the run played again")
        print(f"watch_again: {back['screen']}")
        if back["screen"] != "SummaryMenu":
            raise Failure(f"Watch again ended on {back['screen']}, not on the summary")
        check_console(browser, "after Watch again")
    finally:
        browser.close()
        server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the folder scripts/web built (index.html, roadwise.*)")
    parser.add_argument("--screenshot", default=os.path.join(tempfile.gettempdir(),
                                                             "roadwise-browser.png"))
    parser.add_argument("--drive", type=float, default=10.0, help="seconds of driving")
    args = parser.parse_args()
    try:
        run(args)
    except (Failure, TimeoutError, RuntimeError, ConnectionError) as failure:
        print(f"browser test failed: {failure}", file=sys.stderr)
        return 1
    print("browser test: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
