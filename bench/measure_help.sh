#!/usr/bin/env bash
# Measures the peak memory of HELP on help texts of many lines: the editing screen alone, then
# HELP on files of 1 MB and 20 MB of line ends and of 20 MB of 80-character lines.
# Usage: bench/measure_help.sh [MIRTAVON_BINARY]   (default build/mirtavon)
set -euo pipefail
binary=$(realpath "${1:-build/mirtavon}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Peak resident memory in MB of one headless run of the script in $1.
peak_mb() {
  printf '%s' "$1" >script
  /usr/bin/time -f %M env MIRTAVON_DISPLAY=headless MIRTAVON_SCRIPT=script "$binary" \
    >/dev/null 2>time.txt || true
  awk 'END { printf "%.1f", $1 / 1024 }' time.txt
}

help_script=$'frames 2\nclick 58 46\nframes 2\n'
rm -f mirtavon.txt
printf 'editing screen only:              %s MB\n' "$(peak_mb $'frames 2\n')"
head -c 1000000 /dev/zero | tr '\0' '\n' >mirtavon.txt
printf 'HELP, 1 MB of line ends:          %s MB\n' "$(peak_mb "$help_script")"
head -c 20000000 /dev/zero | tr '\0' '\n' >mirtavon.txt
printf 'HELP, 20 MB of line ends:         %s MB\n' "$(peak_mb "$help_script")"
(yes "$(printf "%079d" 0)" || true) | head -c 20000000 >mirtavon.txt
printf 'HELP, 20 MB of 80-character lines: %s MB\n' "$(peak_mb "$help_script")"
