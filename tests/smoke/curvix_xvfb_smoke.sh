#!/usr/bin/env bash
# The program on a real display: a private Xvfb, curvix on SDL2, focused with xdotool (there is no window
# manager), given a key and a click; the screenshot must show the workspace colour over the main window and the
# loading notice centred across and a third of the way down, exactly as the headless display composes them;
# idle, the program must use under 5% of a core over 2 s; Alt+F4 must end it with status 0, and so must SIGTERM.
# Usage: curvix_xvfb_smoke.sh CURVIX HEADLESS_SCREEN LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
curvix=$1 headless=$2 suppressions=$3 out=$4
source "$(dirname "$0")/xvfb_common.sh"
xvfb_require Xvfb xdotool xwd xwdtopnm python3
mkdir -p "$out"
rm -f "$out"/*.ppm "$out"/*.png "$out/display"

cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

xvfb_start "$out" 1024x768x24

export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$curvix" >"$out/curvix.log" 2>&1 &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix v2.02$' | head -1)
[[ -n $win ]] || { echo "no main window"; cat "$out/curvix.log"; exit 1; }
xdotool windowfocus --sync "$win"
sleep 1
xdotool key a
xdotool mousemove 200 400 click 1
sleep 1
kill -0 "$app" || { echo "curvix ended after a key and a click"; cat "$out/curvix.log"; exit 1; }

xwd -root -silent | xwdtopnm >"$out/screen.ppm" 2>/dev/null
"$headless" 1024 768 "$out/headless.ppm"
command -v pnmtopng >/dev/null && pnmtopng "$out/screen.ppm" >"$out/screen.png" 2>/dev/null || true

python3 - "$out/screen.ppm" "$out/headless.ppm" <<'PY'
import sys

def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        if data[at:at + 1] == b'#':
            while data[at:at + 1] not in (b'\n', b''): at += 1
            continue
        start = at
        while not data[at:at + 1].isspace(): at += 1
        fields.append(data[start:at])
    assert fields[0] == b'P6', fields[0]
    w, h, depth = int(fields[1]), int(fields[2]), int(fields[3])
    assert depth == 255
    return w, h, data[at + 1:]

w, h, shot = read_ppm(sys.argv[1])
hw, hh, ref = read_ppm(sys.argv[2])
assert (w, h) == (hw, hh) == (1024, 768), (w, h, hw, hh)
px = lambda img, x, y: tuple(img[(y * w + x) * 3:(y * w + x) * 3 + 3])
workspace = (128, 128, 128)
for x, y in [(40, 80), (900, 700), (500, 150), (100, 600)]:
    assert px(shot, x, y) == workspace, ('workspace', x, y, px(shot, x, y))
# The loading notice: what is not workspace inside the main window's client area.
xs, ys = [], []
for y in range(30, h - 8):
    for x in range(8, w - 8):
        if px(shot, x, y) != workspace:
            xs.append(x); ys.append(y)
left, right, top, bottom = min(xs), max(xs) + 1, min(ys), max(ys) + 1
sw, sh = right - left, bottom - top
assert left == (w - sw) // 2, ('not centred across', left, sw)
assert top == (h - sh) // 3, ('not a third down', top, sh)
assert px(shot, left, top) == (0, 0, 0), 'the notice has no frame'
ink = sum(1 for y in range(top + sh // 2 - 8, top + sh // 2 + 8) for x in range(left + 10, right - 10)
          if sum(px(shot, x, y)) < 150)
assert ink > 40, ('no text in the notice', ink)
diff = sum(1 for i in range(0, len(shot), 3) if shot[i:i + 3] != ref[i:i + 3])
assert diff == 0, ('the screen differs from the headless rendering in %d pixels' % diff)
print('screen: notice %dx%d at (%d, %d), %d ink pixels, identical to the headless rendering' % (sw, sh, left, top, ink))
PY

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
before=$(ticks); sleep 2; after=$(ticks)
hz=$(getconf CLK_TCK)
python3 -c "import sys; used = ($after - $before) / $hz / 2.0; print('idle: %.1f%% of a core' % (used * 100)); sys.exit(0 if used < 0.05 else 1)"

xdotool key alt+F4
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Alt+F4 did not end curvix"; exit 1; fi
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { echo "curvix ended with status $status"; cat "$out/curvix.log"; exit 1; }
echo "Alt+F4 ended curvix with status 0"

# Asked to end by the system, the program closes its main window as the close box would.
"$curvix" >"$out/curvix-term.log" 2>&1 &
app=$!
timeout 30 xdotool search --sync --name '^Curvix v2.02$' >/dev/null
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "SIGTERM did not end curvix"; exit 1; fi
status=0
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { echo "curvix ended with status $status after SIGTERM"; cat "$out/curvix-term.log"; exit 1; }
echo "SIGTERM ended curvix with status 0"
