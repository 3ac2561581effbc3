#!/usr/bin/env python3
"""The browser build's figures side by side with the desktop build's on this machine:
download size (gzip, as a web server sends it), time from page load to the first drawn frame
in headless Chromium, and frames per second on the main screen (over the demo drive) and during
a run, in both, with the browser's rate as a share of the desktop's.

    web_bench.py WEB_BUILD [WEB_BUILD ...] DESKTOP_ROADWISE [--angle gl-egl|gl|swiftshader]
                 [--rounds N]
    web_bench.py --blank [--angle ...] [--rounds N]

With --angle gl-egl (the default) Chromium draws WebGL through ANGLE on the desktop's own
OpenGL ES over EGL, Mesa's llvmpipe here, so both sides share one rasteriser; both are given
LP_NUM_THREADS (2 unless set). Headless Chromium quietly falls back to SwiftShader when ANGLE
cannot start the asked backend (--angle gl does so here), so the benchmark stops when the
page's renderer is not llvmpipe. The page's animation frames are unpaced, as the desktop's
frames are: paced, the headless display's 60 Hz beat caps even a blank page below the
desktop's rate. The browser side loads the page with a fixed seed, counts frames on the main
screen, then presses PLAY and drives with the accelerator held. The desktop side draws the
main screen with --bench-frames and plays the sample replay unpaced in SDL's offscreen window,
its start-up left out. Rounds alternate browser and desktop; the figures are the medians.
Given several web builds, each round loads each of them in turn, and each build's figures
follow a web_build line. --blank measures only a page that clears its canvas, paced and
unpaced in turn: the browser's own cost per frame.
"""

import argparse
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
sys.path.insert(0, os.path.join(root, "tests", "web"))
sys.path.insert(0, os.path.join(root, "web"))
import browser_test  # noqa: E402
import devtools  # noqa: E402
import serve  # noqa: E402

MENU_SECONDS = 5.0
RUN_SECONDS = 8.0


def lines(text):
    out = {}
    for line in text.splitlines():
        if ": " in line:
            key, value = line.split(": ", 1)
            out[key.strip()] = value.strip()
    return out


def software_env(**extra):
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", **extra)
    env.setdefault("LP_NUM_THREADS", "2")
    return env


def software_browser(width, height, angle, paced):
    """A browser whose GPU process draws with Mesa's software rasteriser: the process inherits
    the environment it is started in."""
    saved = dict(os.environ)
    os.environ.update(software_env())
    try:
        return devtools.Browser(width, height, angle, paced=paced)
    finally:
        os.environ.clear()
        os.environ.update(saved)


def desktop_menu_fps(roadwise):
    out = subprocess.run([roadwise, "--bench-frames", "600", "--seed", "1", "--width", "1280",
                          "--height", "720"], env=software_env(SDL_VIDEODRIVER="offscreen"),
                         check=True, capture_output=True, text=True).stdout
    return float(lines(out)["fps"])


def desktop_seconds(roadwise, frames, shot):
    started = time.perf_counter()
    subprocess.run([roadwise, "--replay", os.path.join(root, "docs/replays/sample_run.json"),
                    "--screenshot", shot, "--frames", str(frames), "--width", "1280",
                    "--height", "720"], env=software_env(SDL_VIDEODRIVER="offscreen"),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - started


def desktop_run_fps(roadwise):
    with tempfile.TemporaryDirectory() as scratch:
        shot = os.path.join(scratch, "shot.png")
        one = desktop_seconds(roadwise, 1, shot)
        many = desktop_seconds(roadwise, 600, shot)
    return one, 599 / max(many - one, 1e-6)


def frames_per_second(browser, seconds):
    begin = browser_test.status(browser)
    started = time.time()
    time.sleep(seconds)
    end = browser_test.status(browser)
    return (end["frames"] - begin["frames"]) / (time.time() - started), end


def browser_figures(web, angle):
    """First frame (ms), menu fps and run fps of one page load."""
    width, height = browser_test.WIDTH, browser_test.HEIGHT
    server = serve.Server(os.path.abspath(web))
    browser = software_browser(width, height, angle, paced=False)
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=1, mobile=False)
        first_frame_ms = browser_test.load(browser, server.url("index.html?seed=1"))
        renderer = browser.evaluate(
            "(() => { const gl = document.createElement('canvas').getContext('webgl2');"
            " const info = gl && gl.getExtension('WEBGL_debug_renderer_info');"
            " return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown'; })()")
        print(f"browser_renderer: {renderer}")
        if angle != "swiftshader" and "llvmpipe" not in renderer:
            raise RuntimeError(f"asked for ANGLE on {angle}, the page draws with {renderer}")
        browser_test.wait_status(browser, lambda s: s.get("screen") == "MainMenu", 60,
                                 "the main screen")
        menu_fps, _ = frames_per_second(browser, MENU_SECONDS)
        browser_test.press_play(browser)
        browser.key("KeyW", "w", True)
        run_fps, end = frames_per_second(browser, RUN_SECONDS)
        browser.key("KeyW", "w", False)
        if end.get("screen") != "InGameUI":
            sys.stderr.write(f"web_bench: the run ended early ({end.get('screen')})\n")
        return float(first_frame_ms), menu_fps, run_fps
    finally:
        browser.close()
        server.close()


# A page that only clears a canvas the size of the game's, with the game's context settings:
# what the browser costs per frame before the game draws anything.
BLANK_PAGE = """<!doctype html><html><body style="margin:0;overflow:hidden">
<canvas id="c" style="position:fixed;left:0;top:0;width:100vw;height:100vh"></canvas>
<script>
  const canvas = document.getElementById("c");
  canvas.width = innerWidth;
  canvas.height = innerHeight;
  const gl = canvas.getContext("webgl2", {alpha: false, depth: true, stencil: false,
                                          antialias: false, preserveDrawingBuffer: false});
  window.blankFrames = 0;
  const frame = () => {
    gl.clearColor(0.1, 0.2, (window.blankFrames % 64) / 64, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    ++window.blankFrames;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
</script></body></html>
"""


def blank_fps(angle, paced, seconds=4.0):
    width, height = browser_test.WIDTH, browser_test.HEIGHT
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "index.html"), "w") as page:
            page.write(BLANK_PAGE)
        server = serve.Server(folder)
        browser = software_browser(width, height, angle, paced=paced)
        try:
            browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=1, mobile=False)
            browser.navigate(server.url("index.html"))
            browser.wait_for("window.blankFrames > 30", 60)
            begin = browser.evaluate("window.blankFrames")
            started = time.time()
            time.sleep(seconds)
            end = browser.evaluate("window.blankFrames")
            return (end - begin) / (time.time() - started)
        finally:
            browser.close()
            server.close()


def blank_main(args):
    figures = {True: [], False: []}
    print(f"load_before: {os.getloadavg()[0]:.1f}")
    for _ in range(max(args.rounds, 1)):
        for paced in (True, False):
            figures[paced].append(blank_fps(args.angle, paced))
    print(f"load_after: {os.getloadavg()[0]:.1f}")
    print(f"rounds: {args.rounds}")
    print(f"blank_paced_fps: {statistics.median(figures[True]):.1f}")
    print(f"blank_unpaced_fps: {statistics.median(figures[False]):.1f}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="*", metavar="WEB_BUILD ... DESKTOP_ROADWISE")
    parser.add_argument("--blank", action="store_true",
                        help="only a blank page's frame rate, paced and unpaced")
    parser.add_argument("--angle", default="gl-egl", choices=("gl-egl", "gl", "swiftshader"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if args.blank:
        return blank_main(args)
    if len(args.paths) < 2:
        parser.error("give the web build folder(s) and the desktop roadwise")
    args.web, args.roadwise = args.paths[:-1], args.paths[-1]

    def size_lines(web):
        total = 0
        for name in ("index.html", "roadwise.js", "roadwise.wasm", "roadwise.data"):
            data = open(os.path.join(web, name), "rb").read()
            packed = len(gzip.compress(data, 9))
            total += packed
            print(f"{name}_bytes: {len(data)}")
            print(f"{name}_gzip_bytes: {packed}")
        print(f"download_gzip_bytes: {total}")

    browsers = {web: {key: [] for key in ("first", "bmenu", "brun")} for web in args.web}
    desktop = {key: [] for key in ("dstart", "dmenu", "drun")}
    print(f"load_before: {os.getloadavg()[0]:.1f}")
    for _ in range(max(args.rounds, 1)):
        for web in args.web:
            for key, value in zip(("first", "bmenu", "brun"), browser_figures(web, args.angle)):
                browsers[web][key].append(value)
        dmenu = desktop_menu_fps(args.roadwise)
        dstart, drun = desktop_run_fps(args.roadwise)
        for key, value in (("dstart", dstart * 1000), ("dmenu", dmenu), ("drun", drun)):
            desktop[key].append(value)
    print(f"load_after: {os.getloadavg()[0]:.1f}")
    print(f"rounds: {len(desktop['dmenu'])}")
    print(f"desktop_start_to_first_frame_ms: {statistics.median(desktop['dstart']):.0f}")
    print(f"desktop_menu_fps: {statistics.median(desktop['dmenu']):.1f}")
    print(f"desktop_game_fps: {statistics.median(desktop['drun']):.1f}")
    print("desktop_rounds_menu_fps: " + " ".join(f"{v:.1f}" for v in desktop["dmenu"]))
    print("desktop_rounds_game_fps: " + " ".join(f"{v:.1f}" for v in desktop["drun"]))
    for web in args.web:
        if len(args.web) > 1:
            print(f"web_build: {web}")
        size_lines(web)
        figures = browsers[web]
        print(f"browser_first_frame_ms: {statistics.median(figures['first']):.0f}")
        print(f"browser_menu_fps: {statistics.median(figures['bmenu']):.1f}")
        print(f"browser_game_fps: {statistics.median(figures['brun']):.1f}")
        print("browser_rounds_menu_fps: " + " ".join(f"{v:.1f}" for v in figures["bmenu"]))
        print("browser_rounds_game_fps: " + " ".join(f"{v:.1f}" for v in figures["brun"]))
        # Each round's own ratio, so that a load that changes between rounds cancels out.
        for kind, key in (("menu", "menu"), ("run", "run")):
            ratios = [b / max(d, 1e-6) for b, d in
                      zip(figures["b" + key], desktop["d" + key])]
            print(f"{kind}_browser_to_desktop: {statistics.median(ratios):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
