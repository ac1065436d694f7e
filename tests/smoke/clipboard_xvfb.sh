#!/usr/bin/env bash
# The clipboard through SDL2 on a private Xvfb, read and set by xclip (see clipboard_desktop.cpp).
# Usage: clipboard_xvfb.sh SMOKE_CLIPBOARD_DESKTOP LSAN_SUPPRESSIONS OUT_DIR
set -euo pipefail
program=$1 suppressions=$2 out=$3
source "$(dirname "$0")/xvfb_common.sh"
xvfb_require Xvfb xclip
mkdir -p "$out"
rm -f "$out/clipboard-display"
cleanup() { [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
xvfb_start "$out" 800x600x24 clipboard-
export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$program"
