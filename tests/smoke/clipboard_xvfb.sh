#!/usr/bin/env bash
# The clipboard through SDL2 on a private Xvfb, read and set by xclip (see clipboard_desktop.cpp).
# Usage: clipboard_xvfb.sh SMOKE_CLIPBOARD_DESKTOP LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
program=$1 suppressions=$2 out=$3
for tool in Xvfb xclip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
rm -f "$out/clipboard-display"
cleanup() { [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/clipboard-display" 2>"$out/clipboard-xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $out/clipboard-display ]] && break; sleep 0.1; done
[[ -s $out/clipboard-display ]] || { echo "Xvfb did not start"; cat "$out/clipboard-xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$out/clipboard-display")
export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$program"
