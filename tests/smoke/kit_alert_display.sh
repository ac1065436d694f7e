#!/usr/bin/env bash
# The control kit on a real display: under xvfb-run, curvix-kit-demo shows a two-button alert on SDL2; the
# screenshot's alert area must equal the headless rendering of the same alert; a click on OK (xdotool) must end
# the demo with "answer: ok". Then the gallery of every control class is shown and its screenshot compared with
# the headless rendering too. The screenshots stay in OUT_DIR (alert.png, gallery.png).
# Usage: kit_alert_display.sh KIT_DEMO LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
demo=$1 suppressions=$2 out=$3
for tool in xvfb-run Xvfb xdotool xwd xwdtopnm python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [[ -z ${KIT_DISPLAY_INSIDE:-} ]]; then
  export KIT_DISPLAY_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
mkdir -p "$out"
rm -f "$out"/*.ppm "$out"/*.png "$out"/*.log
export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cleanup() { [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true; }
trap cleanup EXIT

compare() {  # compare SHOT REFERENCE LEFT TOP RIGHT BOTTOM WHAT
  python3 - "$@" <<'PY'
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
    return int(fields[1]), int(fields[2]), data[at + 1:]

shot, ref = sys.argv[1], sys.argv[2]
left, top, right, bottom = map(int, sys.argv[3:7])
what = sys.argv[7]
w, h, a = read_ppm(shot)
rw, rh, b = read_ppm(ref)
assert (w, h) == (rw, rh), ('sizes differ', w, h, rw, rh)
diff = 0
for y in range(top, bottom):
    row = (y * w + left) * 3
    for x in range(right - left):
        if a[row + 3 * x:row + 3 * x + 3] != b[row + 3 * x:row + 3 * x + 3]: diff += 1
ink = len({a[(y * w + x) * 3:(y * w + x) * 3 + 3] for y in range(top, bottom) for x in range(left, right)})
assert ink > 3, (what, 'the area is nearly blank', ink)
assert diff == 0, (what, 'differs from the headless rendering in %d pixels' % diff)
print('%s: %dx%d at (%d, %d), %d colours, identical to the headless rendering' % (what, right - left, bottom - top, left, top, ink))
PY
}

# The alert: where the headless rendering puts it and its OK button.
"$demo" alert-headless "$out/alert-headless.ppm" >"$out/alert-headless.txt"
read -r _ left top right bottom < <(grep '^alert ' "$out/alert-headless.txt")
read -r _ okx oky < <(grep '^ok ' "$out/alert-headless.txt")

"$demo" alert >"$out/alert.log" 2>&1 &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix v2.02$' | head -1)
[[ -n $win ]] || { echo "no window"; cat "$out/alert.log"; exit 1; }
xdotool windowfocus --sync "$win"
sleep 1
xwd -root -silent | xwdtopnm >"$out/alert.ppm" 2>/dev/null
command -v pnmtopng >/dev/null && pnmtopng "$out/alert.ppm" >"$out/alert.png" 2>/dev/null || true
compare "$out/alert.ppm" "$out/alert-headless.ppm" "$left" "$top" "$right" "$bottom" alert
xdotool mousemove "$okx" "$oky" click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the click on OK did not end the demo"; exit 1; fi
status=0
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { echo "the demo ended with status $status"; cat "$out/alert.log"; exit 1; }
grep -qx 'answer: ok' "$out/alert.log" || { echo "wrong answer:"; cat "$out/alert.log"; exit 1; }
echo "a click on OK answered ok"

# The gallery of every class.
"$demo" gallery "$out/gallery-headless.ppm"
"$demo" gallery >"$out/gallery.log" 2>&1 &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix v2.02$' | head -1)
[[ -n $win ]] || { echo "no window"; cat "$out/gallery.log"; exit 1; }
xdotool windowfocus --sync "$win"
sleep 1
xwd -root -silent | xwdtopnm >"$out/gallery.ppm" 2>/dev/null
command -v pnmtopng >/dev/null && pnmtopng "$out/gallery.ppm" >"$out/gallery.png" 2>/dev/null || true
compare "$out/gallery.ppm" "$out/gallery-headless.ppm" 0 0 1024 768 gallery
kill "$app"
wait "$app" 2>/dev/null || true
app=
