#!/usr/bin/env bash
# Measures the peak memory of HELP on help texts of many lines: the editing screen alone, then
# HELP on files of 1 MB and 20 MB of line ends and of 20 MB of 80-character lines.
# Usage: bench/measure_help.sh [MIRTAVON_BINARY]   (default build/mirtavon)
set -euo pipefail
binary=$(realpath "${1:-build/mirtavon}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Peak resident memory in MB of one headless run of the script in $1. The run must end as a
# headless run ends with its script (status 3, "script ended"); anything else stops the
# measurement.
peak_mb() {
  local status=0
  printf '%s' "$1" >script
  /usr/bin/time -f %M -o time.txt env MIRTAVON_DISPLAY=headless MIRTAVON_SCRIPT=script "$binary" \
    >/dev/null 2>stderr.txt || status=$?
  [ "$status" = 3 ] || { echo "the headless run ended with status $status: $(cat stderr.txt)" >&2; return 1; }
  awk 'END { printf "%.1f", $1 / 1024 }' time.txt
}
# Prints a figure's line: its name, then the peak of a run of the script in $2.
report() {
  local mb
  mb=$(peak_mb "$2")
  printf '%-34s %s MB\n' "$1:" "$mb"
}

help_script=$'frames 2\nclick 58 46\nframes 2\n'
rm -f mirtavon.txt
report "editing screen only" $'frames 2\n'
head -c 1000000 /dev/zero | tr '\0' '\n' >mirtavon.txt
report "HELP, 1 MB of line ends" "$help_script"
head -c 20000000 /dev/zero | tr '\0' '\n' >mirtavon.txt
report "HELP, 20 MB of line ends" "$help_script"
(yes "$(printf "%079d" 0)" || true) | head -c 20000000 >mirtavon.txt
report "HELP, 20 MB of 80-character lines" "$help_script"
