#!/usr/bin/env bash
# The Open dialog on a real display: a private Xvfb, the dialog on SDL2, its type list dropped (screenshot
# dropped.png), a name typed with xdotool (screenshot
# open.png), Return on a name that does not exist (the message box, screenshot alert.png), Return to answer it,
# Escape to cancel. The first screenshot must show the dialog's caption active, the second the message box's
# caption active below it (the dialog's no longer).
# Usage: dialogs_xvfb.sh DIALOGS_ON_DISPLAY LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
tool=$1 suppressions=$2 out=$3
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
work=$(mktemp -d)
mkdir "$work/sub"; : >"$work/graph.cxs"
(cd "$work" && exec "$tool") >"$out/dialogs.out" 2>"$out/dialogs.log" &
app=$!
win=$(timeout 30 xdotool search --sync --name '^Curvix' | head -1)
[[ -n $win ]] || { echo "no window"; cat "$out/dialogs.log"; exit 1; }
xdotool windowfocus --sync "$win"
sleep 1
shot() { xwd -root -silent | xwdtopnm >"$out/$1.ppm" 2>/dev/null; command -v pnmtopng >/dev/null && pnmtopng "$out/$1.ppm" >"$out/$1.png" 2>/dev/null || true; }
# The type list dropped (Alt+T, F4; screenshot dropped.png) and closed again, then back to the name field.
xdotool key alt+t F4
sleep 0.5
shot dropped
xdotool key Escape alt+n
xdotool type --delay 50 'missing.txt'
sleep 1
shot open
xdotool key Return
sleep 1
shot alert
xdotool key Return
sleep 0.5
xdotool key Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the dialog did not end"; exit 1; fi
status=0
wait "$app" || status=$?
app=
rm -rf "$work"
[[ $status -eq 0 ]] || { echo "ended with status $status"; cat "$out/dialogs.log"; exit 1; }
grep -qx cancelled "$out/dialogs.out" || { echo "unexpected result: $(cat "$out/dialogs.out")"; exit 1; }
python3 - "$out/open.ppm" "$out/alert.ppm" <<'PY'
import sys

def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        start = at
        while not data[at:at + 1].isspace(): at += 1
        fields.append(data[start:at])
    return int(fields[1]), int(fields[2]), data[at + 1:]

def caption_rows(path):
    # Rows below the main window's caption where a long run of the active caption colour (dark blue) crosses
    # the screen's middle third: the active dialog's caption.
    w, h, img = read_ppm(path)
    rows = []
    for y in range(30, h):
        run = 0
        for x in range(w // 3, 2 * w // 3):
            r, g, b = img[(y * w + x) * 3:(y * w + x) * 3 + 3]
            run = run + 1 if b > 100 and r < 60 and g < 60 else 0
            if run > 60:
                rows.append(y)
                break
    return rows

dialog, alert = caption_rows(sys.argv[1]), caption_rows(sys.argv[2])
assert len(dialog) >= 10, ('no active dialog caption', len(dialog))
assert len(alert) >= 10 and min(alert) > max(dialog), ('no active message box caption over the dialog', dialog, alert)
print('captions: the dialog at rows %d-%d, the message box at rows %d-%d' % (min(dialog), max(dialog), min(alert), max(alert)))
PY
echo "dialogs on the display: typed, alerted, answered and cancelled"
