#!/usr/bin/env bash
# Measures converting the console fonts of console-setup-linux and console-data to PSF: one
# MIRTAVON process for the whole batch (--convert IN... DIR/ --to psf2), beside kbd's
# psfxtable (psfxtable -i IN -o OUT) and MIRTAVON's single --convert IN OUT, one process a
# font each. The fonts are unpacked first, so that all three read the same plain PSF files
# (psfxtable reads no gzip); every output is written into a folder of the work folder, through
# each program's own way of saving. Prints each way's time (the median of the runs), its time
# a font and its ratio to psfxtable, and how many fonts each failed.
# Usage: bench/measure_batch.sh [MIRTAVON_BINARY] [RUNS]   (default build/mirtavon, 3 runs)
#        MEASURE_DIR=/some/disk bench/measure_batch.sh ...   (the work folder's parent: $TMPDIR)
set -euo pipefail
binary=$(realpath "${1:-build/mirtavon}")
runs=${2:-3}
command -v psfxtable >/dev/null || { echo "psfxtable (kbd) is not installed" >&2; exit 77; }
work=$(mktemp -d "${MEASURE_DIR:-${TMPDIR:-/tmp}}/measure_batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

mapfile -t packed < <(dpkg -L console-setup-linux console-data 2>/dev/null |
  grep '^/usr/share/consolefonts/.*\.psf\.gz$' | sort -u)
[ ${#packed[@]} -gt 0 ] || { echo "no console fonts: install console-setup-linux and console-data" >&2; exit 77; }
mkdir fonts
for font in "${packed[@]}"; do
  name=$(basename "$font" .gz)
  zcat "$font" >"fonts/$name"
done
fonts=(fonts/*.psf)
count=${#fonts[@]}

# Seconds since the epoch, to the nanosecond.
now() { date +%s.%N; }
# The value of an arithmetic expression of decimals.
calc() { awk "BEGIN { print $1 }"; }

# The fonts each way failed, counted in $failed; the output folder starts empty every run.
batch() {
  failed=0
  "$binary" --convert "${fonts[@]}" out/ --to psf2 2>errors.txt || true
  failed=$(wc -l <errors.txt)
}
singles() {
  failed=0
  for font in "${fonts[@]}"; do
    "$binary" --convert "$font" "out/$(basename "$font")" 2>/dev/null || failed=$((failed + 1))
  done
}
kbd() {
  failed=0
  for font in "${fonts[@]}"; do
    psfxtable -i "$font" -o "out/$(basename "$font")" 2>/dev/null || failed=$((failed + 1))
  done
}

# The median of the runs' seconds of the way $1, into $seconds; its failures into $failures.
measure() {
  local times=() start
  for ((run = 0; run < runs; run++)); do
    rm -rf out && mkdir out && sync
    start=$(now)
    "$1"
    times+=("$(calc "$(now) - $start")")
  done
  seconds=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ all[NR] = $1 } END { print all[int((NR + 1) / 2)] }')
  failures=$failed
}

measure kbd
kbd_seconds=$seconds kbd_failures=$failures
measure batch
batch_seconds=$seconds batch_failures=$failures
measure singles
single_seconds=$seconds single_failures=$failures

echo "$count console fonts (console-setup-linux, console-data), PSF to PSF, median of $runs runs:"
report() {
  printf '%-44s %8.3f s  %6.2f ms a font  %5.2fx psfxtable  %d failed\n' "$1" "$2" \
    "$(calc "$2 * 1000 / $count")" "$(calc "$2 / $kbd_seconds")" "$3"
}
report "psfxtable -i IN -o OUT, a process a font" "$kbd_seconds" "$kbd_failures"
report "mirtavon --convert IN... DIR/, one process" "$batch_seconds" "$batch_failures"
report "mirtavon --convert IN OUT, a process a font" "$single_seconds" "$single_failures"
