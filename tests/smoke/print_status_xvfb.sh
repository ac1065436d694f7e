#!/usr/bin/env bash
# The printing status window on a real display during a real job: a private Xvfb, a page printed to the "PDF
# file" printer by smoke_print_status, which captures the screen while the driver writes the page (the window
# with its barber pole, the two lines and Cancel; during.png) and when the job is done (Ok; done.png). The PDF
# must be there, and the two screenshots must differ (Cancel gave way to Ok) and hold more than a blank screen.
# Usage: print_status_xvfb.sh SMOKE_PRINT_STATUS LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
tool=$1 suppressions=$2 out=$3
source "$(dirname "$0")/xvfb_common.sh"
xvfb_require Xvfb xwd xwdtopnm python3
mkdir -p "$out"
rm -f "$out"/*.xwd "$out"/*.ppm "$out"/*.png "$out"/*.pdf "$out/display"
cleanup() { [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
xvfb_start "$out" 1024x768x24 status-
export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if ! timeout 120 "$tool" "$out/page.pdf" "$out/during.xwd" "$out/done.xwd" >"$out/status.out" 2>"$out/status.log"; then
  echo "smoke_print_status failed"; cat "$out/status.out" "$out/status.log"; exit 1
fi
cat "$out/status.out"
grep -qx 'shot during the job' "$out/status.out" || { echo "no screenshot during the job"; exit 1; }
grep -qx 'shot when done' "$out/status.out" || { echo "no screenshot when done"; exit 1; }
head -c 5 "$out/page.pdf" | grep -q '%PDF-' || { echo "no PDF written"; exit 1; }
for shot in during done; do
  xwdtopnm "$out/$shot.xwd" >"$out/$shot.ppm" 2>/dev/null
  command -v pnmtopng >/dev/null && pnmtopng "$out/$shot.ppm" >"$out/$shot.png" 2>/dev/null || true
done
python3 - "$out/during.ppm" "$out/done.ppm" <<'PY'
import sys

def read_ppm(path):  # xwdtopnm writes "P6\nW H\n255\n" and the pixels
    magic, size, _, pixels = open(path, 'rb').read().split(b'\n', 3)
    assert magic == b'P6', magic
    w, h = map(int, size.split())
    return w, h, pixels

w, h, during = read_ppm(sys.argv[1])
w2, h2, done = read_ppm(sys.argv[2])
assert (w, h) == (w2, h2), 'the screenshots differ in size'
colours = {during[i:i + 3] for i in range(0, len(during), 3)}
assert len(colours) > 5, ('the screen during the job is nearly blank', len(colours))
# The pole's red stripes are on the screen.
red = sum(1 for i in range(0, len(during), 3) if during[i] > 150 and during[i + 1] < 90 and during[i + 2] < 90)
assert red > 200, ('no barber pole on the screen', red)
changed = sum(1 for i in range(0, len(during), 3) if during[i:i + 3] != done[i:i + 3])
assert changed > 100, ('the window did not change when the job was done', changed)
print('during the job: %d colours, %d red pixels of the pole; %d pixels changed when done' % (len(colours), red, changed))
PY
