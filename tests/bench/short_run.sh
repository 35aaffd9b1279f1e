#!/usr/bin/env bash
# Runs a measuring script of bench/ once in its short form and passes when it ends with status
# 0 and has printed each of its figures (a line matching each pattern); the figures' values are
# not judged. A script that skips (77: a tool it needs is missing) is skipped.
# Usage: short_run.sh PATTERN... -- COMMAND...   (patterns: extended regular expressions)
set -u
patterns=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  patterns+=("$1")
  shift
done
shift
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" >"$output" 2>&1
status=$?
cat "$output"
[ "$status" = 77 ] && exit 77
[ "$status" = 0 ] || { echo "FAIL: the script ended with status $status"; exit 1; }
for pattern in "${patterns[@]}"; do
  grep -Eq -- "$pattern" "$output" || { echo "FAIL: no figure matching: $pattern"; exit 1; }
done
