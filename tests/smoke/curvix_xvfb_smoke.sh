#!/usr/bin/env bash
# The program on a real display: a private Xvfb, curvix on SDL2, focused with xdotool (there is no window
# manager). The start-up's library warning must look exactly as the headless display composes it; Return answers
# it and the title window shows; a first key finishes its picture (screenshot), a second closes it and opens
# "Graph #1" with its first relation window, into which x^2+y^2=1 is typed (screenshot: the equation drawn);
# Return opens Create View, whose Return makes the view, in which the circle is graphed (screenshot: a ring of
# the relation's colour, as wide as it is high, centred on the picture). Idle, the program must use under 5% of a core over 2 s; Alt+Ctrl+Q (Quit) must end it with status 0
# and clean under LeakSanitizer, and so must SIGTERM once the warning is answered.
# Usage: curvix_xvfb_smoke.sh CURVIX HEADLESS_SCREEN LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
curvix=$1 headless=$2 suppressions=$3 out=$4
source "$(dirname "$0")/xvfb_common.sh"
xvfb_require Xvfb xdotool xwd xwdtopnm python3
mkdir -p "$out"
rm -rf "$out"/*.ppm "$out"/*.png "$out/display" "$out/config"

cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# No preferences file: the factory settings, the same for the program and the headless rendering.
mkdir -p "$out/config"
export XDG_CONFIG_HOME="$out/config"
cd "$out"

xvfb_start "$out" 1024x768x24

curvix_start "$curvix" "$out" "$suppressions"

shot warning
"$headless" 1024 768 "$out/headless-warning.ppm" warning
xdotool key Return
sleep 1
alive "after the warning was answered"
xdotool key a
sleep 1
shot title
xdotool key b
sleep 1
alive "after the title window closed"
shot relation-empty
xdotool type --delay 50 'x^2+y^2=1'
sleep 1
alive "after typing a relation"
shot relation
xdotool key Return
sleep 1
alive "after Return opened Create View"
shot create-view
xdotool key Return
sleep 4
alive "after Create made the view"
shot view

python3 - "$out" <<'PY'
import sys
out = sys.argv[1]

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
    assert (w, h, depth) == (1024, 768, 255), (w, h, depth)
    return data[at + 1:]

w, h = 1024, 768
px = lambda img, x, y: tuple(img[(y * w + x) * 3:(y * w + x) * 3 + 3])
workspace = (128, 128, 128)

# The memory monitor opens at start at the right edge: the boxes are looked for left of it.
def box_of(img, test, right=880):
    xs, ys = [], []
    for y in range(45, h - 8, 2):
        for x in range(8, right, 2):
            if test(x, y):
                xs.append(x); ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None

warning, ref = read_ppm(out + '/warning.ppm'), read_ppm(out + '/headless-warning.ppm')
diff = sum(1 for i in range(0, len(warning), 3) if warning[i:i + 3] != ref[i:i + 3])
assert diff == 0, 'the warning differs from the headless rendering in %d pixels' % diff
alert = box_of(warning, lambda x, y: px(warning, x, y) != workspace, w - 8)
assert alert, 'no warning on the screen'
print('warning: at %s, identical to the headless rendering' % (alert,))

title = read_ppm(out + '/title.ppm')
box = box_of(title, lambda x, y: px(title, x, y) != workspace)
assert box, 'no title window'
bw, bh = box[2] - box[0], box[3] - box[1]
assert bw >= 400 and bh >= 230, ('the title window is too small', box)
assert abs((box[0] + box[2]) / 2 - w / 2) < 8, ('the title window is not centred across', box)
colours = {px(title, x, y) for x in range(box[0], box[2], 7) for y in range(box[1], box[3], 7)}
assert len(colours) > 20, ('the title picture has too few colours', len(colours))
print('title window: %dx%d at (%d, %d), %d colours sampled' % (bw, bh, box[0], box[1], len(colours)))

empty, typed = read_ppm(out + '/relation-empty.ppm'), read_ppm(out + '/relation.ppm')
assert box_of(empty, lambda x, y: px(empty, x, y) != workspace), 'no relation window after the title window closed'
win = box_of(typed, lambda x, y: px(typed, x, y) != workspace)  # the window grows with its equation
changed = box_of(typed, lambda x, y: px(typed, x, y) != px(empty, x, y))
assert changed, 'typing drew nothing'
inside = win[0] <= changed[0] and changed[2] <= win[2] and win[1] <= changed[1] and changed[3] <= win[3]
print('relation window at %s; typing changed %s' % (win, changed))
assert inside, 'typing changed pixels outside the relation window'

dialog = read_ppm(out + '/create-view.ppm')
opened = box_of(dialog, lambda x, y: px(dialog, x, y) != px(typed, x, y))
assert opened, 'Return opened no Create View dialog'
print('Create View at %s' % (opened,))

# The view: what changed outside the relation window; the relation's colour is the commonest strong colour there
# that title bars do not have.
view = read_ppm(out + '/view.ppm')
bars = {px(view, x, 12) for x in range(0, w)}  # the main title bar's colours, which window title bars share
outside = lambda x, y: not (win[0] <= x <= win[2] and win[1] <= y <= win[3])
counts = {}
for y in range(45, h - 8):
    for x in range(8, 880):
        c = px(view, x, y)
        if outside(x, y) and c != px(typed, x, y) and max(c) - min(c) > 60 and c not in bars:
            counts[c] = counts.get(c, 0) + 1
assert counts, 'no view with a coloured graph'
colour = max(counts, key=counts.get)
ring = box_of(view, lambda x, y: outside(x, y) and px(view, x, y) == colour)
rw, rh = ring[2] - ring[0], ring[3] - ring[1]
cx, cy = (ring[0] + ring[2]) // 2, (ring[1] + ring[3]) // 2
print('view: the relation colour %s over %s (%d pixels)' % (colour, ring, counts[colour]))
assert rw > 20 and abs(rw - rh) <= max(4, rw // 10), ('the curve is not as wide as it is high', ring)
assert px(view, cx, cy) != colour, 'the circle is filled: x^2+y^2=1 is a curve'
PY

# Graphed to the end, the program waits.
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
before=$(ticks); sleep 2; after=$(ticks)
hz=$(getconf CLK_TCK)
python3 -c "import sys; used = ($after - $before) / $hz / 2.0; print('idle: %.1f%% of a core' % (used * 100)); sys.exit(0 if used < 0.05 else 1)"

xdotool key ctrl+alt+q
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Quit did not end curvix"; exit 1; fi
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { echo "curvix ended with status $status"; cat "$out/curvix.log"; exit 1; }
echo "Quit ended curvix with status 0"

# Asked to end by the system, the program closes its main window as the close box would.
"$curvix" >"$out/curvix-term.log" 2>&1 &
app=$!
timeout 30 xdotool search --sync --name '^Curvix v2.02$' >/dev/null
xdotool windowfocus --sync "$(xdotool search --name '^Curvix v2.02$' | head -1)"
sleep 1
xdotool key Return  # the warning's nested loop takes only its own messages: answer it first
sleep 1
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "SIGTERM did not end curvix"; exit 1; fi
status=0
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { echo "curvix ended with status $status after SIGTERM"; cat "$out/curvix-term.log"; exit 1; }
echo "SIGTERM ended curvix with status 0"
