#!/usr/bin/env bash
# A view graphing a typed relation on a real display: a private Xvfb (24-bit), curvix-view-demo on SDL2 with a
# relation window and a view; with the pointer over the relation window's equations xdotool types the relation
# and presses Return; once two screenshots agree, the
# picture must show the relation's colour exactly where the harness keeps pixels, and white elsewhere.
# Usage: xvfb_view_check.sh VIEW_DEMO OUT_DIR [KEYS]
set -euo pipefail
demo=$1 out=$2 keys=${3:-x^2+y^2=4}
source "$(dirname "$0")/../../tests/smoke/xvfb_common.sh"
xvfb_require Xvfb xdotool xwd xwdtopnm python3
mkdir -p "$out"
rm -f "$out"/view.* "$out"/shot*.ppm "$out/display"
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
xvfb_start "$out" 1000x700x24
"$demo" --size 390 260 --bounds -3 3 -2 2 --keys "$keys" --out "$out/view" >"$out/demo.log" 2>&1 &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix' | head -1)
[[ -n $win ]] || { echo "no main window"; cat "$out/demo.log"; exit 1; }
xdotool windowfocus --sync "$win"
for _ in $(seq 100); do [[ -s $out/view.at ]] && break; sleep 0.1; done
[[ -s $out/view.at ]] || { echo "no relation window"; cat "$out/demo.log"; exit 1; }
read -r at_x at_y <"$out/view.at"
xdotool mousemove "$at_x" "$at_y"
sleep 1
xdotool type --delay 60 "$keys"
xdotool key Return
for _ in $(seq 300); do [[ -s $out/view.txt ]] && break; sleep 0.1; done
[[ -s $out/view.txt ]] || { echo "graphing did not finish"; cat "$out/demo.log"; exit 1; }
prev=
for i in $(seq 20); do
  sleep 0.5
  xwd -root -silent | xwdtopnm >"$out/shot$i.ppm" 2>/dev/null
  if [[ -n $prev ]] && cmp -s "$prev" "$out/shot$i.ppm"; then break; fi
  prev=$out/shot$i.ppm
done
cp "$out/shot$i.ppm" "$out/view.ppm"
command -v pnmtopng >/dev/null && pnmtopng "$out/view.ppm" >"$out/view.png" 2>/dev/null || true
python3 - "$out/view.ppm" "$out/view.pbm" "$out/view.txt" <<'PY'
import sys

def tokens(data):
    at = 0
    while True:
        while at < len(data) and data[at:at + 1].isspace(): at += 1
        if data[at:at + 1] == b'#':
            while data[at:at + 1] not in (b'\n', b''): at += 1
            continue
        start = at
        while at < len(data) and not data[at:at + 1].isspace(): at += 1
        yield data[start:at], at

data = open(sys.argv[1], 'rb').read()
t = tokens(data)
magic, _ = next(t); w, _ = next(t); h, _ = next(t); depth, at = next(t)
w, h = int(w), int(h)
pixels = data[at + 1:]
pbm = open(sys.argv[2], 'rb').read().split()
pw, ph = int(pbm[1]), int(pbm[2])
bits = [int(b) for b in pbm[3:]]
_, x0, y0, vw, vh, r, g, b = open(sys.argv[3]).read().split()
x0, y0, vw, vh = int(x0), int(y0), int(vw), int(vh)
ink = (int(r), int(g), int(b))
assert (pw, ph) == (vw, vh), (pw, ph, vw, vh)
wrong = 0
for row in range(vh):
    for col in range(vw):
        at = 3 * ((y0 + row) * w + x0 + col)
        got = tuple(pixels[at:at + 3])
        want = ink if bits[row * vw + col] else (255, 255, 255)
        wrong += got != want
print(f"picture {vw}x{vh} at ({x0},{y0}), {sum(bits)} kept pixels, {wrong} wrong")
sys.exit(1 if wrong else 0)
PY
