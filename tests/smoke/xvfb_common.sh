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
