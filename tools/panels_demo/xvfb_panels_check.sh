#!/usr/bin/env bash
# The Zoom panel and a custom tick set on a real display: a private Xvfb (24-bit), curvix-panels-demo on SDL2
# shows x^2 + y^2 = 4 with the tick set x = k, 0 <= k <= 4. The screenshot must show the tick lines black on
# (nearly) every row of their columns; xdotool then clicks into the picture and the new view must cover exactly
# the boxed region. Screenshots stay in OUT_DIR (before.png, after.png).
# Usage: xvfb_panels_check.sh PANELS_DEMO OUT_DIR
set -euo pipefail
demo=$1 out=$2
source "$(dirname "$0")/../../tests/smoke/xvfb_common.sh"
xvfb_require Xvfb xdotool xwd xwdtopnm python3
mkdir -p "$out"
rm -f "$out"/*.ppm "$out"/*.png "$out/demo.log" "$out/display"
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
xvfb_start "$out" 1000x800x24
"$demo" >"$out/demo.log" 2>&1 &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix' | head -1)
[[ -n $win ]] || { echo "no main window"; cat "$out/demo.log"; exit 1; }
for _ in $(seq 100); do grep -q '^ticks' "$out/demo.log" && break; sleep 0.1; done
grep -q '^ticks' "$out/demo.log" || { echo "the demo did not report"; cat "$out/demo.log"; exit 1; }
read -r _ px py pw ph < <(grep '^picture' "$out/demo.log" | head -1)
shot() {  # shot NAME: a screenshot once two in a row agree
  local prev= i
  for i in $(seq 20); do
    sleep 0.5
    xwd -root -silent | xwdtopnm >"$out/$1$i.ppm" 2>/dev/null
    if [[ -n $prev ]] && cmp -s "$prev" "$out/$1$i.ppm"; then break; fi
    prev=$out/$1$i.ppm
  done
  mv "$out/$1$i.ppm" "$out/$1.ppm"
  rm -f "$out/$1"[0-9]*.ppm
  command -v pnmtopng >/dev/null && pnmtopng "$out/$1.ppm" >"$out/$1.png" 2>/dev/null || true
}
shot before
python3 - "$out/before.ppm" "$px" "$py" "$pw" "$ph" $(grep '^ticks' "$out/demo.log" | head -1 | cut -d' ' -f2-) <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4][1:] if parts[4][:1].isspace() else parts[4]
pixels = data[len(data) - w * h * 3:]
px, py, pw, ph = map(int, sys.argv[2:6])
cols = list(map(int, sys.argv[6:]))
if len(cols) != 5:
    sys.exit(f"expected 5 tick columns, got {cols}")
def rgb(x, y):
    at = (y * w + x) * 3
    return tuple(pixels[at:at + 3])
for c in cols:
    black = sum(1 for y in range(py, py + ph) if rgb(px + c, y) == (0, 0, 0))
    if black < 0.9 * ph:
        sys.exit(f"tick column {c}: only {black} of {ph} rows black")
    right = sum(1 for y in range(py, py + ph) if rgb(px + c + 3, y) == (0, 0, 0))
    if right > 0.5 * ph:
        sys.exit(f"column {c + 3} beside the tick is black too")
print("tick lines:", cols)
PY
xdotool mousemove $((px + 100)) $((py + 80))
sleep 0.5
xdotool mousemove $((px + 101)) $((py + 81))
sleep 0.5
xdotool click 1
for _ in $(seq 100); do grep -q '^zoomed' "$out/demo.log" && break; sleep 0.1; done
grep -q '^zoomed' "$out/demo.log" || { echo "no zoomed view"; cat "$out/demo.log"; exit 1; }
shot after
python3 - $(grep '^zoomed' "$out/demo.log" | head -1 | cut -d' ' -f2-) <<'PY'
import sys
bxl, bxh, byl, byh, vxl, vxh, vyl, vyh = map(float, sys.argv[1:9])
span = bxh - bxl
eps = span * 1e-9
if not (vxl <= bxl + eps and vxh >= bxh - eps and vyl <= byl + eps and vyh >= byh - eps):
    sys.exit(f"the new view {vxl} {vxh} {vyl} {vyh} does not hold the box {bxl} {bxh} {byl} {byh}")
if abs((vxh - vxl) - span) > span * 1e-6 and abs((vyh - vyl) - (byh - byl)) > span * 1e-6:
    sys.exit("the new view is wider than the box on both axes")
print("zoomed into", bxl, bxh, byl, byh)
PY
echo "ok"
