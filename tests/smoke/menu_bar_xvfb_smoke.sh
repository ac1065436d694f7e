#!/usr/bin/env bash
# A menu bar on a real display: a private Xvfb, the menu-bar demo on SDL2, focused with xdotool. A click on the
# File title must show its pull-down in the screenshot (the title highlighted, the pull-down's frame and items
# below it, none selected yet); a click on Open... must reach its handler, and so must Alt+F, Down, Return (Open... again);
# Quit, chosen by Alt+F, Q, ends the demo with status 0.
# Usage: menu_bar_xvfb_smoke.sh DEMO LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
demo=$1 suppressions=$2 out=$3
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
"$demo" >"$out/demo.log" 2>"$out/demo.err" &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix v2.02$' | head -1)
[[ -n $win ]] || { echo "no main window"; cat "$out/demo.err"; exit 1; }
for _ in $(seq 100); do grep -q '^item 3 ' "$out/demo.log" && break; sleep 0.1; done
xdotool windowfocus --sync "$win"
sleep 0.5
read -r _ _ tl tt tr tb < <(grep '^title File' "$out/demo.log")
read -r _ _ il it ir ib < <(grep '^item 1 ' "$out/demo.log")

wait_for() {  # a line of the demo's output, the number of times it must have appeared
  for _ in $(seq 50); do
    [[ $(grep -c "^$1\$" "$out/demo.log" || true) -ge $2 ]] && return 0
    sleep 0.1
  done
  echo "the demo did not report: $1 (x$2)"; cat "$out/demo.log"; exit 1
}

# A click on File opens its pull-down and leaves it open.
xdotool mousemove --window "$win" $(( (tl + tr) / 2 )) $(( (tt + tb) / 2 )) click 1
sleep 1
xwd -root -silent | xwdtopnm >"$out/pulldown.ppm" 2>/dev/null
command -v pnmtopng >/dev/null && pnmtopng "$out/pulldown.ppm" >"$out/pulldown.png" 2>/dev/null || true
geometry=$(xdotool getwindowgeometry --shell "$win")
wx=$(sed -n 's/^X=//p' <<<"$geometry") wy=$(sed -n 's/^Y=//p' <<<"$geometry")
python3 - "$out/pulldown.ppm" "$out/demo.log" "$wx" "$wy" <<'PY'
import sys

def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        start = at
        while not data[at:at + 1].isspace(): at += 1
        fields.append(data[start:at])
    assert fields[0] == b'P6', fields[0]
    return int(fields[1]), int(fields[2]), data[at + 1:]

w, h, shot = read_ppm(sys.argv[1])
places = {}
for line in open(sys.argv[2]):
    parts = line.split()
    if parts[0] == 'popup':
        places['popup'] = [int(v) for v in parts[1:]]
    elif parts[0] in ('title', 'item'):
        places[' '.join(parts[:2])] = [int(v) for v in parts[2:]]
ox, oy = int(sys.argv[3]), int(sys.argv[4])
px = lambda x, y: tuple(shot[((y + oy) * w + x + ox) * 3:((y + oy) * w + x + ox) * 3 + 3])
l, t, r, b = places['title File']
highlight = px(l + 2, t + 2)
assert highlight != px(r + 40, t + 2), ('the File title is not highlighted', highlight)
pl, pt, pr, pb = places['popup']
assert px(pl, (pt + pb) // 2) == (0, 0, 0) or sum(px(pl, (pt + pb) // 2)) < 200, ('no pull-down frame', px(pl, (pt + pb) // 2))
il, it, ir, ib = places['item 0']
assert px(il + 2, it + 2) != highlight, ('opened by the mouse, no item is selected yet', px(il + 2, it + 2))
for name in ('item 1', 'item 3'):
    il, it, ir, ib = places[name]
    ink = sum(1 for y in range(it, ib) for x in range(il, ir) if sum(px(x, y)) < 150)
    assert ink > 20, ('no text in', name, ink)
print('pull-down: title highlighted, frame at x=%d, items drawn' % pl)
PY

# A click on Open... chooses it.
xdotool mousemove --window "$win" $(( (il + ir) / 2 )) $(( (it + ib) / 2 )) click 1
wait_for 'chosen Open...' 1
# Alt+F, Down, Return: the first item is selected on opening, Down goes to Open....
xdotool key alt+f
sleep 0.3
xdotool key Down
sleep 0.2
xdotool key Return
wait_for 'chosen Open...' 2
echo "a click and Alt+F, Down, Return reached the handler"

xdotool key alt+f
sleep 0.3
xdotool key q
wait_for 'chosen Quit' 1
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Quit did not end the demo"; exit 1; fi
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { echo "the demo ended with status $status"; cat "$out/demo.err"; exit 1; }
echo "Quit ended the demo with status 0"
