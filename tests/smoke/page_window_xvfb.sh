#!/usr/bin/env bash
# Pages on a real display: a private Xvfb, curvix on SDL2 driven with xdotool (no window manager). A relation
# y=x^2 is typed and viewed; with the view active, Graph > New Page opens a page window that holds the view's
# picture and its equation (screenshot: the grey pane around white paper, the relation's colour on it); its
# frame dragged to an odd size lays it out again (screenshot); File > Print... and the Print dialog's OK print
# it to the "PDF file" printer, whose file pdftoppm turns back into pixels: the picture above, the equation below.
# Alt+Ctrl+Q must end the program with status 0 and clean under LeakSanitizer.
# Usage: page_window_xvfb.sh CURVIX LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
curvix=$1 suppressions=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_common.sh"
xvfb_require Xvfb xdotool xwd xwdtopnm python3
mkdir -p "$out"
rm -rf "$out"/*.ppm "$out"/*.png "$out/display" "$out/config" "$out/home"

cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# Factory settings; the "PDF file" printer writes Document.pdf into this home; no print server is asked.
mkdir -p "$out/config" "$out/home"
export XDG_CONFIG_HOME="$out/config" HOME="$out/home" CUPS_SERVER="$out/no-print-server.sock"
cd "$out"

xvfb_start "$out" 1024x768x24

curvix_start "$curvix" "$out" "$suppressions"

xdotool key Return  # the library warning
sleep 1
xdotool key a
sleep 1
xdotool key b  # the title window closes: Graph #1 with its first relation window
sleep 1
xdotool type --delay 50 'y=x^2'
sleep 1
xdotool key Return  # Create View
sleep 1
xdotool key Return  # the view, active
sleep 4
alive "after the view was made"
shot view
xdotool key alt+g
sleep 1
shot graph-menu
xdotool key p  # New Page
sleep 3
alive "after New Page"
shot page

# The page window: the active title bar's extent and the frame's bottom-right corner (for the drag below).
corner=$(python3 "$here/page_window_check.py" page "$out")
echo "page window corner: $corner"
read -r cx cy <<<"$corner"
xdotool mousemove "$cx" "$cy"
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7; do
  xdotool mousemove "$((cx + step * 9))" "$((cy + step * 7))"
  sleep 0.1
done
xdotool mouseup 1
xdotool mousemove 1010 750
sleep 2
alive "after the page window was resized"
shot page-resized
python3 "$here/page_window_check.py" resized "$out" "$cx" "$cy"

# File > Print... then the Print dialog's OK: the page goes to Document.pdf.
xdotool key alt+f
sleep 1
xdotool key p
sleep 2
alive "after Print..."
shot print-dialog
xdotool key Return
for _ in $(seq 100); do [[ -s $out/home/Document.pdf ]] && break; sleep 0.2; done
sleep 2
alive "after printing"
shot printed
[[ -s $out/home/Document.pdf ]] || { echo "no Document.pdf was printed"; cat "$out/curvix.log"; exit 1; }
if command -v pdftoppm >/dev/null; then
  pdftoppm -r 72 "$out/home/Document.pdf" "$out/printed-page"
  python3 "$here/page_window_check.py" pdf "$out"
else
  echo "pdftoppm is not installed: the printed file is not looked into"
fi

xdotool key Return  # the status window's Ok, when there is one
sleep 1
xdotool key ctrl+alt+q
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Quit did not end curvix"; cat "$out/curvix.log"; exit 1; fi
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { echo "curvix ended with status $status"; cat "$out/curvix.log"; exit 1; }
echo "Quit ended curvix with status 0"
