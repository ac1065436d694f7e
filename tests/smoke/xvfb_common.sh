# Shared by the display tests (source it): the tools check and a private Xvfb.

# Exits 77 (the test is skipped) when one of the tools is not installed.
xvfb_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# xvfb_start OUT SCREEN [PREFIX]: a private Xvfb on a free display (SCREEN as 1024x768x24), its pid in $xvfb
# for the caller's clean-up, DISPLAY exported; its display number and log in OUT/PREFIXdisplay, OUT/PREFIXxvfb.log.
xvfb_start() {
  local out=$1 screen=$2 prefix=${3:-}
  local display_file="$out/${prefix}display" log="$out/${prefix}xvfb.log"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$display_file" 2>"$log" &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
  [[ -s $display_file ]] || { echo "Xvfb did not start"; cat "$log"; exit 1; }
  export DISPLAY=:$(head -1 "$display_file")
}

# curvix_start CURVIX OUT SUPPRESSIONS: the program started on $DISPLAY (log in OUT/curvix.log) under the leak
# suppressions, its pid in $app and its main window in $win, focused, with the pointer parked off every window;
# alive WHEN fails the test when the program has ended, shot NAME writes the screen to OUT/NAME.ppm (and .png).
curvix_start() {
  local curvix=$1 suppressions=$3
  shot_dir=$2
  export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  "$curvix" >"$shot_dir/curvix.log" 2>&1 &
  app=$!
  win=$(timeout 30 xdotool search --sync --name '^Curvix v2.02$' | head -1)
  [[ -n $win ]] || { echo "no main window"; cat "$shot_dir/curvix.log"; exit 1; }
  xdotool windowfocus --sync "$win"
  xdotool mousemove 1010 750  # keys go to the window under the pointer's control: keep it off every window
  sleep 1
}
alive() { kill -0 "$app" 2>/dev/null || { echo "curvix ended $1"; cat "$shot_dir/curvix.log"; exit 1; }; }
shot() { xwd -root -silent | xwdtopnm >"$shot_dir/$1.ppm" 2>/dev/null
         command -v pnmtopng >/dev/null && pnmtopng "$shot_dir/$1.ppm" >"$shot_dir/$1.png" 2>/dev/null || true; }
