#!/usr/bin/env python3
"""The browser build's figures side by side with the desktop build's on this machine:
download size (gzip, as a web server sends it), time from page load to the first drawn frame
in headless Chromium, and frames per second of the game scene during a run in both.

    web_bench.py WEB_BUILD DESKTOP_ROADWISE

The browser side drives a run as the browser test does (software WebGL through SwiftShader);
the desktop side plays the sample replay unpaced in SDL's offscreen window (Mesa's llvmpipe),
600 frames less 1, so its start-up is left out.
"""

import gzip
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def lines(text):
    out = {}
    for line in text.splitlines():
        if ": " in line:
            key, value = line.split(": ", 1)
            out[key.strip()] = value.strip()
    return out


def desktop_seconds(roadwise, frames, shot):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    started = time.perf_counter()
    subprocess.run([roadwise, "--replay", os.path.join(root, "docs/replays/sample_run.json"),
                    "--screenshot", shot, "--frames", str(frames), "--width", "1280",
                    "--height", "720"], env=env, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def main():
    web, roadwise = sys.argv[1], sys.argv[2]
    total = 0
    for name in ("index.html", "roadwise.js", "roadwise.wasm", "roadwise.data"):
        data = open(os.path.join(web, name), "rb").read()
        packed = len(gzip.compress(data, 9))
        total += packed
        print(f"{name}_bytes: {len(data)}")
        print(f"{name}_gzip_bytes: {packed}")
    print(f"download_gzip_bytes: {total}")

    test = subprocess.run([sys.executable, os.path.join(root, "tests/web/browser_test.py"), web,
                           "--drive", "12"], capture_output=True, text=True)
    if test.returncode != 0:
        sys.stderr.write(test.stdout + test.stderr)
        return 1
    browser = lines(test.stdout)
    print(f"browser_first_frame_ms: {browser['first_frame_ms']}")
    print(f"browser_game_fps: {browser['browser_fps']}")

    with tempfile.TemporaryDirectory() as scratch:
        shot = os.path.join(scratch, "shot.png")
        one = desktop_seconds(roadwise, 1, shot)
        many = desktop_seconds(roadwise, 600, shot)
    print(f"desktop_start_to_first_frame_ms: {one * 1000:.0f}")
    print(f"desktop_game_fps: {599 / max(many - one, 1e-6):.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
