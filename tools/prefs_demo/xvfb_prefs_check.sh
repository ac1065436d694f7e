#!/usr/bin/env bash
# The Preferences window on a real display: a private Xvfb, curvix-prefs-demo on SDL2 asking for the access
# password first. xdotool types a wrong password and Return (nothing opens), then the right one and Return (the
# window opens); a click on "Show Memory Monitor" and Return (Ok) must keep the unchecked box, and a second
# run's Escape (Cancel) must drop it. Screenshots of the prompt and the window are left in OUT_DIR.
# Usage: xvfb_prefs_check.sh PREFS_DEMO OUT_DIR
set -euo pipefail
demo=$1 out=$2
source "$(dirname "$0")/../../tests/smoke/xvfb_common.sh"
xvfb_require Xvfb xdotool xwd xwdtopnm
mkdir -p "$out"
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
xvfb_start "$out" 800x600x24
# The demo reads and writes no preferences file of the user's.
export XDG_CONFIG_HOME=$out/config
mkdir -p "$out/cwd"
cd "$out/cwd"

wait_for() {  # wait_for PATTERN: until the report holds a line matching it
  for _ in $(seq 100); do grep -q "$1" "$out/report" 2>/dev/null && return 0; sleep 0.1; done
  echo "no '$1' in the report"; cat "$out/report" 2>/dev/null || true; cat "$out/demo.log"; exit 1
}
shot() { xwd -root -silent | xwdtopnm >"$out/$1.ppm" 2>/dev/null; }

run() {  # run FINAL_KEY EXPECTED_SHOW_MONITOR
  rm -f "$out/report"
  "$demo" --command --password abc --report "$out/report" >"$out/demo.log" 2>&1 &
  app=$!
  win=$(timeout 30 xdotool search --sync --name '^Curvix' | head -1)
  [[ -n $win ]] || { echo "no main window"; cat "$out/demo.log"; exit 1; }
  xdotool windowfocus --sync "$win"
  sleep 1
  xdotool type --delay 80 abd
  xdotool key Return
  sleep 1
  shot prompt
  if grep -q open "$out/report" 2>/dev/null; then echo "a wrong password opened the window"; exit 1; fi
  xdotool key shift+BackSpace
  xdotool type --delay 80 abc
  xdotool key Return
  wait_for '^open '
  read -r _ x y w h < <(grep '^open ' "$out/report")
  # The check box's square sits at its left, centred down the control.
  xdotool mousemove $((x + 8)) $((y + h / 2)) click 1
  sleep 1
  shot window
  xdotool key "$1"
  wait_for '^closed '
  grep -q "^closed showMonitor=$2\$" "$out/report" || { echo "expected showMonitor=$2"; cat "$out/report"; exit 1; }
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
}
run Return 0
run Escape 1
command -v pnmtopng >/dev/null && for f in prompt window; do pnmtopng "$out/$f.ppm" >"$out/$f.png" 2>/dev/null || true; done
echo "prompt, window, Ok and Cancel checked on the display"
