#!/usr/bin/env python3
"""A run played in a real window is kept, and --replay plays the kept file to the same fault
at the same distance: the window's clock, its click on Play and its keys all go with the file.

The game runs in a window on a virtual X display with --print-layout; Play is clicked where it
is drawn, the accelerator held and a lane changed now and then with xdotool until the summary
shows. The second run, in a new window, has I, J and L bound to drive and slower traffic. Each kept file is then played with --headless --replay.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_clicks import SKIP, Failure, Game, VirtualDisplay  # noqa: E402

RUNS = 2
DRIVE_SECONDS = 60.0


def press(game, key, seconds):
    game._xdotool("windowfocus", "--sync", game.window)
    game._xdotool("keydown", key)
    time.sleep(seconds)
    game._xdotool("keyup", key)


def drive_to_a_fault(game, keys):
    """Holds the accelerator, changing lanes now and then, until the summary shows."""
    deadline = time.monotonic() + DRIVE_SECONDS
    turn = 0
    while game.screen != "SummaryMenu":
        if time.monotonic() > deadline:
            raise Failure(f"no fault within {DRIVE_SECONDS} s of driving; screen {game.screen}")
        press(game, keys["faster"], 0.8)
        press(game, keys["left" if turn % 2 == 0 else "right"], 0.05)
        turn += 1
        while game._take(time.monotonic() + 0.05):
            pass


def play_a_run(binary, display, data, keys):
    """A new window: Play clicked where it is drawn, then driven to a fault; the game is
    closed on its summary."""
    game = Game(binary, display, 1280, 720, data)
    try:
        left, top, w, h = game.wait_for("MainMenu")[3]["Play"]
        game.click(left + w // 2, top + h // 2)
        game.wait_for_screen("InGameUI")
        drive_to_a_fault(game, keys)
        game.wait_for("SummaryMenu")
    finally:
        game.close()
    return game


def kept_header(path):
    header = {}
    with open(path) as file:
        for line in file:
            if not line.startswith("# "):
                break
            key, _, value = line[2:].rstrip("\n").partition(": ")
            header[key] = value
    return header


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("choices", help="a replay that binds I, J, L and slows the traffic")
    args = parser.parse_args()
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("skipped: Xvfb and xdotool are needed")
        return SKIP
    data = tempfile.mkdtemp(prefix="roadwise-kept-")
    display = VirtualDisplay(1920, 1080)
    game = None
    try:
        game = play_a_run(args.binary, display, data,
                          {"faster": "w", "left": "Left", "right": "Right"})

        # The second run: the driving keys bound to I, J and L, and slower traffic, chosen on
        # the settings screens.
        chosen = subprocess.run([args.binary, "--headless", "--from-start", "--replay",
                                 args.choices, "--data-dir", data],
                                capture_output=True, text=True, timeout=300)
        if "ControlsMenu" not in chosen.stdout:
            raise Failure("the settings were not chosen: " + chosen.stdout + chosen.stderr)
        game = play_a_run(args.binary, display, data, {"faster": "i", "left": "j", "right": "l"})

        kept = sorted(os.listdir(os.path.join(data, "replays")))
        if len(kept) != RUNS:
            raise Failure(f"{RUNS} runs played, {len(kept)} kept: {kept}")
        for number, name in enumerate(kept):
            path = os.path.join(data, "replays", name)
            header = kept_header(path)
            if header.get("slower_traffic") != ("yes" if number == 1 else "no"):
                raise Failure(f"{name} does not say the traffic it was played with: {header}")
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY",)}
            env["ROADWISE_DATA_DIR"] = tempfile.mkdtemp(prefix="roadwise-replayer-")
            out = subprocess.run([args.binary, "--headless", "--replay", path],
                                 capture_output=True, text=True, env=env, timeout=300)
            report = dict(line.split(": ", 1) for line in out.stdout.splitlines() if ": " in line)
            print(f"{name}: kept {header.get('fault')} at {header.get('distance_m')} m, "
                  f"replayed {report.get('fault')} at {report.get('distance_m')} m")
            if out.returncode != 0:
                raise Failure(f"--replay {name} failed: {out.stderr.strip()}")
            if report.get("fault") != header.get("fault") or \
                    report.get("distance_m") != header.get("distance_m"):
                raise Failure(f"{name} played again differently: {report} against {header}")
        print("kept_runs_replayed: " + str(len(kept)))
        return 0
    except Failure as failure:
        print("FAILED: " + str(failure))
        return 1
    finally:
        if game is not None:
            game.close()
        display.close()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
