#!/usr/bin/env bash
# run.sh builds in the repository and runs the editor in the folder it was called from: the
# set-up is sourced in the repository, "/l:font" opens font.vgx of the caller's folder, the
# files the program writes land there, and the program's exit status comes back. run.sh is
# run as it stands from a copy of the repository whose set-up only records where it ran
# (the real one builds, which the suite has done already) and whose build holds the binary.
# Usage: run_sh.sh SOURCE_DIR MIRTAVON_BINARY
set -u
source_dir=$(realpath "$1")
binary=$(realpath "$2")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

repository="$work/the repository"
mkdir -p "$repository/tools" "$repository/build" "$work/my fonts"
cp "$source_dir/run.sh" "$repository/"
ln -s "$binary" "$repository/build/mirtavon"
cat >"$repository/tools/setup.sh" <<'SETUP'
pwd >"$setup_record"
build_dir=build
SETUP
export setup_record="$work/setup ran in"

# A 16-row font whose only lit pixel is column 1 of row 1 of glyph 0, the glyph shown first.
head -c 4096 /dev/zero >"$work/my fonts/font.vgx"
printf '\x80' | dd of="$work/my fonts/font.vgx" conv=notrunc status=none

printf 'frames 2\ndump shown.bin\n' >"$work/script"
export MIRTAVON_DISPLAY=headless MIRTAVON_SCRIPT="$work/script"

# Each way of calling it: from the caller's folder with a relative path and an absolute one.
for call in "../the repository/run.sh" "$repository/run.sh"; do
  rm -f "$work/my fonts/shown.bin" "$setup_record"
  (cd "$work/my fonts" && "$call" /l:font >/dev/null 2>"$work/stderr")
  status=$?
  [ "$status" = 3 ] || fail "$call: the script did not run to its end (status $status): $(cat "$work/stderr")"
  [ "$(cat "$setup_record")" = "$repository" ] || fail "$call: the set-up ran in $(cat "$setup_record")"
  [ -f "$work/my fonts/shown.bin" ] || fail "$call: the screen dump is not in the caller's folder"
  # Cell (11, 5) of the edit grid: the lit pixel of font.vgx drawn as block 219.
  code=$(od -An -tu1 -j660 -N1 "$work/my fonts/shown.bin" | tr -d ' ')
  [ "$code" = 219 ] || fail "$call: /l:font did not open the caller's font.vgx (cell 11, 5 holds $code)"
  [ ! -e "$repository/shown.bin" ] || fail "$call: the program wrote into the repository"
done

# The program's exit status is run.sh's: "/t:" alone ends with 1.
(cd "$work/my fonts" && "$repository/run.sh" /t: >/dev/null 2>&1)
status=$?
[ "$status" = 1 ] || fail "run.sh /t: ended with status $status, not 1"

echo "run.sh: all checks passed"
