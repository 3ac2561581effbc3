#!/usr/bin/env bash
# Remakes every picture under docs/ from the current build, so none can show an older game.
#
#   tools/make_docs_pictures.sh [BUILD]    BUILD: the folder holding roadwise (default build/normal)
#
# Every picture is drawn offscreen (SDL's offscreen driver, no display needed) with a fresh,
# empty save and a fixed seed. The browser picture needs the web build: it is built with
# scripts/web when build/web/ is missing, then photographed in headless Chromium.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/normal}"
game="$build/roadwise"
if [ ! -x "$game" ]; then
  echo "make_docs_pictures: no $game; build the game first (see README)" >&2
  exit 1
fi
shots="$root/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen
# The same locale on every machine, so the pictures do not depend on whose they are.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$shots"

# Runs the game quietly; its messages are shown only when it fails.
run() {
  if ! "$game" "$@" >"$work/out.log" 2>&1; then
    cat "$work/out.log" >&2
    echo "make_docs_pictures: failed: roadwise $*" >&2
    exit 1
  fi
}

# Each call gets a save of its own, so earlier pictures earn nothing for later ones.
roadwise() {
  run --data-dir "$(mktemp -d "$work/data.XXXX")" "$@"
}

echo "landscapes"
for theme in Forest City Valley Village; do
  name="$(echo "$theme" | tr '[:upper:]' '[:lower:]')"
  roadwise --preview "$theme" --seed 1 --frames 120 --screenshot "$shots/$name.png"
  roadwise --preview "$theme" --seed 3 --frames 420 --screenshot "$shots/traffic_$name.png"
done

echo "level crossings"
roadwise --replay "$root/docs/replays/crossing_forest_seed16.json" --seed 16 --frames 1300 \
  --screenshot "$shots/crossing_forest.png"
roadwise --replay "$root/docs/replays/crossing_village_seed25.json" --seed 25 --frames 2552 \
  --screenshot "$shots/crossing_village.png"

echo "a run: speed, the limit of a zone"
roadwise --autoplay reckless --preview City --seed 1 --frames 300 --screenshot "$shots/in_run_city.png"

echo "the summary of a run that earns the stars of a new car"
saved="$(mktemp -d "$work/data.XXXX")"
run --data-dir "$saved" --autoplay lawful --headless --seconds 11 --preview Forest --seed 1
run --data-dir "$saved" --autoplay reckless --preview City --seed 1 --frames 375 \
  --screenshot "$shots/summary_new_car_pl.png"

echo "screens"
for screen in MainMenu CarMenu AchievementMenu PauseMenu SummaryMenu EducationalPanelMenu; do
  name="$(echo "$screen" | sed 's/\([a-z]\)\([A-Z]\)/\1_\2/g' | tr '[:upper:]' '[:lower:]')"
  roadwise --screen "$screen" --lang pl --seed 2 --screenshot "$shots/${name}_pl.png"
done
roadwise --screen EducationalPanelMenu --lang en --seed 2 --screenshot "$shots/educational_panel_menu_en.png"
for language in en pl; do
  roadwise --ui-gallery --lang "$language" --width 1920 --height 1080 \
    --screenshot "$shots/ui_gallery_$language.png"
done

echo "the sample replay, one frame a second"
frames=()
for n in 60 120 180 240 300 360 420 480 540 600; do
  roadwise --replay "$root/docs/replays/sample_run.json" --frames "$n" --width 960 --height 540 \
    --screenshot "$work/sheet_$n.png"
  frames+=("$work/sheet_$n.png")
done
python3 "$root/tools/contact_sheet.py" "$root/docs/contact_sheet.png" 5 2 "${frames[@]}"

echo "the browser build"
if [ ! -f "$root/build/web/index.html" ]; then
  "$root/scripts/web"
fi
python3 "$root/tests/web/browser_test.py" "$root/build/web" --screenshot "$shots/browser.png" >/dev/null

echo "pictures in $root/docs: done"
