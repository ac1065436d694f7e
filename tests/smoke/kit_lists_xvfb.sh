#!/usr/bin/env bash
# The kit's lists on a real display: a private Xvfb, the developer program on SDL2; xdotool picks the third
# pop-up item by press, drag and release (the program prints it), a screenshot is taken while the progress
# window and the half-way alert are up, Return answers the alert and the program reports the end.
# Usage: kit_lists_xvfb.sh DEMO LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
demo=$1 suppressions=$2 out=$3
source "$(dirname "$0")/xvfb_common.sh"
xvfb_require Xvfb xdotool xwd xwdtopnm
mkdir -p "$out"
rm -f "$out"/*.ppm "$out"/*.png "$out/display" "$out/demo.log"

cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

xvfb_start "$out" 1024x768x24
export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

"$demo" >"$out/demo.log" 2>&1 &
app=$!
wait_for() {  # a line in the log, within 30 s
  for _ in $(seq 300); do grep -q "$1" "$out/demo.log" && return 0; kill -0 "$app" || break; sleep 0.1; done
  echo "no '$1' from the program"; cat "$out/demo.log"; exit 1
}
wait_for '^popup at'
read -r _ _ x y _ row < <(grep '^popup at' "$out/demo.log")
win=$(timeout 30 xdotool search --sync --name '^Curvix' | head -1)
[[ -n $win ]] && xdotool windowfocus --sync "$win" || true
sleep 0.5
# Press on the pop-up (item 0 current), drag two rows down, release on "Blue".
xdotool mousemove "$x" "$y" mousedown 1
sleep 0.3
xdotool mousemove "$x" $((y + row)) 
sleep 0.2
xdotool mousemove "$x" $((y + 2 * row))
sleep 0.3
xdotool mouseup 1
wait_for '^chosen 2 Blue'
wait_for '^alert up'
sleep 1.5
xwd -root -silent | xwdtopnm >"$out/alert.ppm" 2>/dev/null
command -v pnmtopng >/dev/null && pnmtopng "$out/alert.ppm" >"$out/alert.png" 2>/dev/null || true
xdotool key Return
wait_for '^alert answered OK'
wait_for '^operation ended'
wait "$app"
status=$?
app=
[[ $status -eq 0 ]] || { echo "the program ended with $status"; cat "$out/demo.log"; exit 1; }
echo "picked, alert answered, operation ended"
