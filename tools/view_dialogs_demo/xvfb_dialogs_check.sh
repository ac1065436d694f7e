#!/usr/bin/env bash
# The Create View dialog and a view's panels on a real display: a private Xvfb (24-bit), the dialogs demo on
# SDL2; xdotool retypes the first bound and presses Return in the field; the view made must have that bound,
# graph the relation in its colour, and switch to the Information and Colour panels by their letters.
# Screenshots: OUT_DIR/dialog.png, view.png, info.png, colour.png. Usage: xvfb_dialogs_check.sh DEMO OUT_DIR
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
xvfb_start "$out" 1000x700x24
"$demo" 'x^2+y^2=4' >"$out/demo.log" 2>&1 &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix' | head -1)
[[ -n $win ]] || { echo "no main window"; cat "$out/demo.log"; exit 1; }
xdotool windowfocus --sync "$win"
for _ in $(seq 100); do grep -q '^field ' "$out/demo.log" && break; sleep 0.1; done
read -r _ fx fy < <(grep '^field ' "$out/demo.log")
shot() {  # shot NAME: once two screenshots agree
  local prev= i
  for i in $(seq 20); do
    sleep 0.5
    xwd -root -silent | xwdtopnm >"$out/$1.$i.ppm" 2>/dev/null
    if [[ -n $prev ]] && cmp -s "$prev" "$out/$1.$i.ppm"; then break; fi
    prev=$out/$1.$i.ppm
  done
  mv "$out/$1.$i.ppm" "$out/$1.ppm"
  rm -f "$out/$1".*.ppm
  command -v pnmtopng >/dev/null && pnmtopng "$out/$1.ppm" >"$out/$1.png" 2>/dev/null || true
}
shot dialog
xdotool mousemove "$fx" "$fy" click 1
sleep 0.3
for _ in $(seq 8); do xdotool key Right; done
for _ in $(seq 8); do xdotool key BackSpace; done
xdotool type --delay 60 -- "-4"
xdotool key Return
for _ in $(seq 300); do grep -q '^finished' "$out/demo.log" && break; sleep 0.1; done
grep -q '^finished' "$out/demo.log" || { echo "no view graphed"; cat "$out/demo.log"; exit 1; }
read -r _ kind x0 x1 y0 y1 w h < <(grep '^created ' "$out/demo.log")
shot view
xdotool mousemove 200 450
xdotool key i
shot info
xdotool key c
shot colour
python3 - "$out" "$kind" "$x0" <<'PY'
import sys

def pixels(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        start = at
        while not data[at:at + 1].isspace(): at += 1
        fields.append(data[start:at])
    return data[at + 1:]

out, kind, x0 = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
assert kind == 1, kind
assert -5 < x0 <= -4, x0  # the typed bound, widened a little by the fit
view = pixels(out + '/view.ppm')
red = sum(1 for i in range(0, len(view), 3) if view[i:i + 3] == b'\xff\x00\x00')
assert red > 100, red
shots = [pixels(f'{out}/{n}.ppm') for n in ('view', 'info', 'colour')]
assert shots[0] != shots[1] and shots[1] != shots[2], 'the panels did not switch'
print(f'view from x {x0}, {red} pixels in the relation colour; panels switched')
PY
