#!/usr/bin/env bash
# The terminal display in tmux panes: in an 80 x 50 pane the editing screen shows, an SGR mouse
# click and the keys draw pixels in the grid, Ctrl+Z takes one back, the SGR wheel scrolls
# the help text, QUIT asks before it discards the changes, and
# PROCEED, SIGTERM, SIGHUP and a crash all give the terminal back as it was (the shell's lines
# on screen again, mouse reporting off, the cursor shown, the same terminal settings); a pane
# of 80 columns but too few lines shows a view of the screen's rows that follows the pointer
# (the cursor while a name is typed), the readout, the status line and the menu bar pinned
# around it, following the keys where they act (the open dialog's highlight), clicks landing on the rows it shows; a smaller pane shows a notice to enlarge it until it
# is, where no key but Esc and q reaches the program, and they end it, keeping unsaved changes
# in the rescue file; the pane's title names the font and marks its changes; Esc alone is a key. A font of the program's own
# (the font view, SEE SET) shows as block characters in pages that the wheel and Page Up and
# Page Down turn, and that turn to where the keys act, never as the terminal's own letters,
# and a click there lands on the glyph under it. A Cyrillic letter typed in UTF-8 reaches the
# font view's F4.
# Usage: terminal_tmux.sh MIRTAVON_BINARY   (exit 77: tmux is not installed)
set -u
binary=$(realpath "$1")
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
export LC_ALL=C.UTF-8
unset TMUX

work=$(mktemp -d)
tmux_() { tmux -u -S "$work/tmux.sock" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

# What runs in each pane: the terminal settings noted, a line of the shell's own, the editor,
# its exit status and the settings again.
cat >"$work/pane.sh" <<EOF
cd "$work/\$1" || exit 1
shift
ulimit -c 0
stty -g >stty_before
echo "LINE FROM BEFORE"
TERM=tmux-256color MIRTAVON_DISPLAY=terminal "$binary" "\$@" 2>stderr.txt
echo "EXIT=\$?"
stty -g >stty_after
exec sleep 600
EOF

fail() {
  echo "FAIL: $*"
  echo "--- pane $pane:"
  tmux_ capture-pane -p -t "$pane" 2>/dev/null
  echo "--- stderr of the program:"
  cat "$work/$pane/stderr.txt" 2>/dev/null
  exit 1
}

# Starts the editor in a new pane of width x height (with the editor's arguments after them)
# and makes it the current one.
start() {
  pane=$1
  mkdir -p "$work/$pane"
  tmux_ new-session -d -s "$pane" -x "$2" -y "$3" "sh $work/pane.sh $pane ${*:4}" || fail "tmux did not start"
}

screen() { tmux_ capture-pane -p -t "$pane"; }
row() { screen | sed -n "$1p"; }
cell() {
  local line
  line=$(row "$2")
  printf '%s' "${line:$(($1 - 1)):1}"
}
send() { tmux_ send-keys -t "$pane" -l "$1"; }

# Waits up to 60 s for the pane to show `text`.
wait_for() {
  for _ in $(seq 300); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  fail "the pane never showed \"$1\""
}

# Waits up to 60 s for cell (col, row) to show `character`.
wait_for_cell() {
  for _ in $(seq 300); do
    [ "$(cell "$1" "$2")" = "$3" ] && return 0
    sleep 0.2
  done
  fail "cell ($1, $2) shows \"$(cell "$1" "$2")\", not \"$3\""
}

# Waits up to 60 s for the pane's title (the xterm title sequence) to be `text`.
wait_for_title() {
  for _ in $(seq 300); do
    [ "$(tmux_ display -p -t "$pane" '#{pane_title}')" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the pane's title is \"$(tmux_ display -p -t "$pane" '#{pane_title}')\", not \"$1\""
}

# Waits up to 60 s for row `row` to hold `text`.
wait_for_row() {
  for _ in $(seq 300); do
    row "$1" | grep -qF -- "$2" && return 0
    sleep 0.2
  done
  fail "row $1 never held \"$2\": \"$(row "$1")\""
}

# The pointer onto cell (col, row), the left button down there, and up again unless "hold".
click() {
  send $'\e'"[<35;$1;$2M"
  sleep 0.2
  send $'\e'"[<0;$1;$2M"
  sleep 0.4
  [ "${3:-}" = hold ] || send $'\e'"[<0;$1;$2m"
  sleep 0.2
}

# Waits up to 60 s for row 1 to show the pointer at (col, row).
wait_for_pointer() {
  for _ in $(seq 300); do
    row 1 | grep -q "^$1[^0-9][^0-9]*$2[^0-9]" && return 0
    sleep 0.2
  done
  fail "the pointer is not at ($1, $2): row 1 shows \"$(row 1 | cut -c1-8)\""
}

editor_pid() { pgrep -P "$(tmux_ display -p -t "$pane" '#{pane_pid}')" -x mirtavon; }

# After the editor has ended with `status`: the shell's line is back and the editor's screen
# gone, and the terminal is as the shell left it.
check_restored() {
  wait_for "EXIT=$1"
  screen | grep -qF "LINE FROM BEFORE" || fail "the shell's line did not come back"
  screen | grep -qF "CURRENT FONT" && fail "the editing screen is still on the pane"
  local flags
  flags=$(tmux_ display -p -t "$pane" \
    'alternate=#{alternate_on} mouse=#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag} sgr=#{mouse_sgr_flag} cursor=#{cursor_flag}')
  [ "$flags" = "alternate=0 mouse=000 sgr=0 cursor=1" ] || fail "the terminal was not given back: $flags"
  for _ in $(seq 300); do [ -s "$work/$pane/stty_after" ] && break; sleep 0.2; done
  cmp -s "$work/$pane/stty_before" "$work/$pane/stty_after" ||
    fail "terminal settings changed: $(cat "$work/$pane/stty_before") -> $(cat "$work/$pane/stty_after")"
}

# ---- the editing screen, mouse and keys, QUIT and PROCEED ----
start edit 80 50
wait_for "CURRENT FONT: [untitled]"
row 2 | grep -qF "CURRENT FONT: [untitled]" || fail "the status line is not on row 2"
flags=$(tmux_ display -p -t "$pane" 'alternate=#{alternate_on} mouse=#{mouse_any_flag} sgr=#{mouse_sgr_flag}')
[ "$flags" = "alternate=1 mouse=1 sgr=1" ] || fail "the editor runs without the alternate screen or SGR mouse: $flags"

wait_for_title "[untitled] — 00h U+0000"
click 11 5
wait_for_cell 11 5 "█"
wait_for_title "[untitled] * — 00h U+0000"  # marked changed
send $'\e[B'  # Down: the pointer one row lower, a frame after the key
wait_for_pointer 11 6
send " "      # space: a left click there
wait_for_cell 11 6 "█"
[ "$(cell 12 5)" = " " ] || fail "cell (12, 5) shows \"$(cell 12 5)\" after drawing only (11, 5) and (11, 6)"
# A quick click: press and release in one write still reach the program as a click.
send $'\e[<35;13;5M\e[<0;13;5M\e[<0;13;5m'
wait_for_cell 13 5 "█"

# Ctrl+Z is a key, not the terminal's suspend: it takes the quick click's pixel back.
send $'\x1a'
wait_for_cell 13 5 " "
# The wheel scrolls the help text: one step toward the user is three lines.
for n in $(seq 40); do echo "help line $n"; done >"$work/edit/mirtavon.txt"
click 58 46  # HELP
wait_for_row 12 "help line 1 "
send $'\e[<65;40;20M'
wait_for_row 12 "help line 4 "
send $'\e[<64;40;20M'
wait_for_row 12 "help line 1 "
click 4 50  # BACK
wait_for "CURRENT FONT: [untitled]"

click 70 46  # QUIT
wait_for "[ CHANGES MADE ]"
click 33 27 hold  # PROCEED; the program ends before the button comes up
check_restored 0

# ---- ended from outside with unsaved changes: SIGTERM, SIGHUP, and a crash ----
for signal in TERM HUP SEGV; do
  start "$signal" 80 50
  wait_for "CURRENT FONT: [untitled]"
  click 11 5
  wait_for_cell 11 5 "█"
  pid=$(editor_pid)
  [ -n "$pid" ] || fail "no editor process in the pane"
  kill -"$signal" "$pid"
  check_restored $((128 + $(kill -l "$signal")))
  if [ "$signal" != SEGV ]; then
    [ -s "$work/$pane/untitled-rescue.vgx" ] || fail "no rescue file after SIG$signal with unsaved changes"
    grep -qF "Unsaved changes written to untitled-rescue.vgx" "$work/$pane/stderr.txt" ||
      fail "no rescue message on standard error after SIG$signal"
  fi
done

# `key` typed `count` times, one at a time, so that the program's key buffer never overflows.
type_keys() {
  for _ in $(seq "$2"); do
    send "$1"
    sleep 0.05
  done
}

# ---- too few lines: a view of the screen's rows that follows the pointer ----
# 80 x 24: the readout and the status line (rows 1 and 2) pinned above, the menu bar (row 46)
# on the last line of the view, 20 rows between them and the hint. The pointer up to the top
# row shows the top rows; down to row 27 it scrolls the window by as little as keeps it in sight.
start view 80 24
wait_for_row 24 "; the view follows the pointer (the arrow keys move it)"
type_keys $'\e[A' 30
wait_for_row 24 "Rows 3 to 22 of 50; the view follows the pointer"
wait_for_row 2 "CURRENT FONT: [untitled]"
wait_for_row 23 "< NEW >    < SAVE >"
wait_for_pointer 41 1
# While a name is typed the view follows the cursor: Ctrl+S of the untitled font asks for a
# name on row 25, and the window stays there once it is given, the pointer on its pinned row.
send $'\x13'
wait_for_row 24 "Rows 6 to 25 of 50"
wait_for_row 21 "Enter file name (.vgx) :"
send $'v\r'
wait_for_row 2 "CURRENT FONT: v.vgx"
wait_for_row 24 "Rows 6 to 25 of 50"
[ -s "$work/view/v.vgx" ] || fail "the name typed in the view did not save the font"
type_keys $'\e[B' 26
wait_for_row 24 "Rows 8 to 27 of 50"
wait_for_pointer 41 27  # the readout and the status line stay in sight
wait_for_row 2 "CURRENT FONT: v.vgx"
wait_for_row 23 "< NEW >    < SAVE >"
wait_for_row 3 "│        │"  # row 8 of the screen: the grid's fourth pixel row
# A click on line 3 lands on row 8 of the screen: the grid's fourth pixel row.
click 11 3
wait_for_cell 11 3 "█"
# Grown to 80 x 50 the whole screen shows at once, the pixel in its own row, and no hint.
tmux_ resize-window -t "$pane" -x 80 -y 50
wait_for_row 2 "CURRENT FONT: v.vgx"
wait_for_cell 11 8 "█"
[ "$(cell 11 3)" != "█" ] || fail "the pixel drawn through the view is on the terminal's line, not the screen's row"
screen | grep -qF "Rows " && fail "the hint stays on the whole screen"
click 70 46  # QUIT
wait_for "[ CHANGES MADE ]"
click 33 27 hold  # PROCEED
wait_for "EXIT=0"

# 80 x 49, a pane under tmux's status bar: 48 lines, the menu bar on the last, where a click
# is QUIT on row 46; nothing changed, it ends at once. The pointer down to the last row
# scrolls the window to rows 5 to 50.
start tall 80 49
wait_for_row 49 "Rows 3 to 48 of 50; the view follows the pointer"
wait_for_row 2 "CURRENT FONT: [untitled]"
wait_for_row 48 "< NEW >    < SAVE >"
type_keys $'\e[B' 50
wait_for_row 49 "Rows 5 to 50 of 50"
wait_for_row 48 "< NEW >    < SAVE >"
click 70 48
check_restored 0

# The view follows where the keys act. The open dialog (Ctrl+O) of 40 fonts: End moves the
# highlight to the last on row 40, Home back to ".." on row 8, a typed name to its font.
mkdir -p "$work/dialog"
for n in $(seq -w 1 40); do head -c 4096 /dev/zero >"$work/dialog/font$n.vgx"; done
start dialog 80 24
wait_for_row 2 "CURRENT FONT: [untitled]"
type_keys $'\e[A' 30
wait_for_row 24 "Rows 3 to 22 of 50"
send $'\x0f'
wait_for "[ OPEN FONT ]"
send $'\e[F'  # End
wait_for_row 24 "Rows 21 to 40 of 50"
wait_for_row 22 "font40.vgx"
send $'\e[H'  # Home
wait_for_row 24 "Rows 8 to 27 of 50"
wait_for_row 3 "║ ..  "
for letter in f o n t 3; do
  send "$letter"
  sleep 0.1
done
wait_for_row 24 "Rows 19 to 38 of 50"
wait_for_row 22 "font30.vgx"
send $'\e'
wait_for "CURRENT FONT: [untitled]"
click 70 23  # QUIT on the menu bar's line: nothing changed
check_restored 0

# The font view of a font of the program's own, as blocks in pages in 80 x 24: Page Down and
# Page Up turn them; a typed sample and F4's field (row 7 from column 22, where the text cursor
# shows) turn to the page that shows them: 4 pages across, from column 3, 20 columns each.
# (A PSF font, whose characters F4 can edit: the ROM font behind a PSF1 header.)
mkdir -p "$work/viewpages"
{ printf '\066\004\000\020'; cat "$(dirname "$0")/../../data/rom8x16.bin"; } >"$work/viewpages/f.psf"
start viewpages 80 24 /l:f.psf
wait_for "CURRENT FONT: f.psf"
send $'\eOQ'  # F2
wait_for "Page 1 of 36: the wheel turns the pages"
send $'\e[6~'
wait_for "Page 2 of 36"
send $'\e[5~'
wait_for "Page 1 of 36"
send "x"  # the next character's place, column 23: the second page across
wait_for "Page 10 of 36"
send $'\e[6~\e[6~'
wait_for "Page 12 of 36"
send $'\eOS'  # F4: its characters, typed where the sample was, the cursor on column 22
wait_for "Page 9 of 36"
send $'\r'    # an empty line takes nothing
send $'\e[6~'
wait_for "Page 10 of 36"
tmux_ send-keys -t "$pane" Escape
wait_for "CURRENT FONT: f.psf"
click 70 23  # QUIT: nothing changed
check_restored 0

# ---- a wider terminal: the screen in its middle 80 columns ----
# 132 x 43: 26 columns on either side, the view and its hint in the middle; a click on terminal
# column 37 lands on the screen's column 11. The blocks of a font of the program's own take the
# same 80 columns: glyph 17 of the font view, terminal cell (5, 25) at 80 columns, is (31, 25).
mkdir -p "$work/wide"
cp "$(dirname "$0")/../../data/rom8x16.bin" "$work/wide/f.vgx"
start wide 132 43 /l:f.vgx
# Only the middle 80 columns show anything, the screen's first column on the terminal's 27th.
margins_blank() {
  local line
  while IFS= read -r line; do
    [ -z "${line:0:26}" ] || [ "${line:0:26}" = "                          " ] || return 1
    [ -z "${line:106}" ] || [ -z "${line:106// /}" ] || return 1
  done < <(screen)
}
wait_for_row 2 "CURRENT FONT: f.vgx"
wait_for_row 43 "Rows 3 to 41 of 50"
margins_blank || fail "the columns beside the screen's 80 are not blank"
[ "$(cell 27 43)$(cell 28 43)" = "Ro" ] || fail "the hint does not start on column 27"
click 37 5
wait_for_cell 37 5 "█"
line=$(row 1)
[[ "${line:26:6}" =~ ^11[^0-9]+5[^0-9] ]] || fail "the pointer is not on (11, 5) from column 27: \"$line\""
send $'\x1a'  # the pixel taken back: nothing changed
wait_for_cell 37 5 " "
send $'\eOQ'  # F2: the font view, in blocks
wait_for "Page 1 of"
[ "$(cell 27 43)$(cell 28 43)" = "Pa" ] || fail "the page's line does not start on column 27"
margins_blank || fail "blocks beside the screen's 80 columns"
click 31 26
wait_for "CURRENT FONT: f.vgx"
wait_for_row 26 "17  (◄)"
click 96 42  # QUIT, row 46 on the last line of the view: nothing changed
check_restored 0

# ---- too small for a view: the notice, where only Esc and q reach the program ----
start small 70 30
wait_for "Please enlarge the terminal to 80 x 10 (it is 70 x 30)."
wait_for "q or Esc quits; unsaved changes are kept in a rescue file."
[ "$(screen | grep -c .)" = 2 ] || fail "more than the notice's two lines are shown"
tmux_ resize-window -t "$pane" -x 80 -y 50
wait_for "CURRENT FONT: [untitled]"
tmux_ resize-window -t "$pane" -x 80 -y 9
wait_for "Please enlarge the terminal to 80 x 10 (it is 80 x 9)."
tmux_ resize-window -t "$pane" -x 80 -y 50
wait_for "CURRENT FONT: [untitled]"

# A pixel drawn, the pane shrunk to 60 x 20: keys that would draw another pixel, pick another
# glyph or act as letters go nowhere; q ends the program with the font in its rescue file,
# the one pixel in it and nothing else.
start quit 80 50
wait_for "CURRENT FONT: [untitled]"
click 11 5
wait_for_cell 11 5 "█"
tmux_ resize-window -t "$pane" -x 60 -y 20
wait_for "Please enlarge the terminal to 80 x 10 (it is 60 x 20)."
send $'\e[B \e[6~x\e[B \r'
sleep 0.5
send "q"
check_restored 0
{ printf '\200'; head -c 4095 /dev/zero; } >"$work/quit/expected.vgx"
cmp -s "$work/quit/untitled-rescue.vgx" "$work/quit/expected.vgx" ||
  fail "the rescue file does not hold the font as it was when the notice came"
grep -qF "Unsaved changes written to untitled-rescue.vgx" "$work/quit/stderr.txt" ||
  fail "no rescue message on standard error after q in the notice"

# Esc alone, after its timeout, ends it too; nothing changed, nothing is rescued.
start escnotice 60 20
wait_for "Please enlarge the terminal to 80 x 10 (it is 60 x 20)."
tmux_ send-keys -t "$pane" Escape
check_restored 0
[ -e "$work/escnotice/untitled-rescue.vgx" ] && fail "a rescue file without changes"

# ---- a lone Esc, after its timeout, ends the one-button message ----
# (A fresh pane: tmux itself mixes the alternate screen into the shell's lines when the pane
# grew while the alternate screen was on.)
start esc 80 50
wait_for "CURRENT FONT: [untitled]"
click 45 14  # SEE SET of an untitled font
wait_for "You must save current set to view it!"
tmux_ send-keys -t "$pane" Escape
check_restored 0

# ---- a font of the program's own in a terminal emulator: block characters in pages ----
# The ROM font with glyph 1 cut down to three pixels: two in its first row, one in its second,
# which the top left terminal cell of the glyph shows as the quadrants of the three.
mkdir -p "$work/blocks"
cp "$(dirname "$0")/../../data/rom8x16.bin" "$work/blocks/f.vgx"
{ printf '\300\200'; head -c 14 /dev/zero; } | dd of="$work/blocks/f.vgx" bs=1 seek=16 conv=notrunc 2>/dev/null
start blocks 80 50 /l:f.vgx
wait_for "CURRENT FONT: f.vgx"
send $'\eOQ'  # F2: the font view, in text mode 3
# The part that shows anything, columns 3..80 and rows 1..25 of 8 x 16 cells, in pages of
# 160 x 98 pixels: 4 across, 5 down. The first holds the map's top left, glyph 1 in cell (4, 3)
# from pixel (24, 32): terminal cell (5, 17).
wait_for "Page 1 of 20: the wheel turns the pages"
wait_for_cell 5 17 "▛"
[ "$(cell 6 17)$(cell 5 18)" = "  " ] || fail "glyph 1 shows more than its three pixels"
screen | head -49 | grep -q '[A-Za-z0-9]' && fail "the terminal's own characters stand for the font's glyphs"
send $'\e[<65;40;20M'
wait_for "Page 2 of 20"
send $'\e[<64;40;20M'
wait_for "Page 1 of 20"
# Glyph 17 in cell (4, 4), from pixel (24, 48): terminal rows 25..32. A click there makes it current.
click 5 26
wait_for "CURRENT FONT: f.vgx"
wait_for_row 26 "17  (◄)"
# SEE SET: the 16 x 16 block of the saved font, 128 x 256 pixels from (256, 64): 3 pages, glyph 1
# in the top left cell of the first.
click 45 14
wait_for "Page 1 of 3"
wait_for_cell 5 1 "▛"
send "x"
wait_for "CURRENT FONT: f.vgx"
click 70 46  # QUIT: nothing changed
check_restored 0

# ---- the title of a font whose name holds C1 controls ----
# U+009D (OSC) and U+009C (ST) in the name would end the title's sequence and start another on
# a terminal that honours C1 (tmux takes no title that holds them): the title goes without them.
mkdir -p "$work/c1"
head -c 4096 /dev/zero >"$work/c1/a"$'\xc2\x9d'"b"$'\xc2\x9c'".vgx"
start c1 80 50 "/l:a"$'\xc2\x9d'"b"$'\xc2\x9c'".vgx"
wait_for "CURRENT FONT: a"
wait_for_title "ab.vgx — 00h U+0000"
click 70 46  # QUIT: nothing changed
check_restored 0

# ---- a character beyond ASCII typed in the terminal ----
# A Cyrillic letter in UTF-8 reaches the font view's F4, and SAVE writes it into the font's table.
mkdir -p "$work/cyr"
{ printf '\066\004\000\020'; head -c 4096 /dev/zero; } >"$work/cyr/cyr.psf"
start cyr 80 50 /l:cyr.psf
wait_for "CURRENT FONT: cyr.psf"
send $'\eOQ'  # F2: the font view
sleep 0.5
send $'\eOS'  # F4: the characters of a glyph
sleep 0.5
send "я"
send $'\r'
wait_for_title "cyr.psf * — 00h U+044F CYRILLIC SMALL LETTER YA"  # the pointer off the map: glyph 0
send $'\e'
wait_for "CURRENT FONT: cyr.psf"
click 18 46  # SAVE
for _ in $(seq 300); do
  psfgettable "$work/cyr/cyr.psf" 2>/dev/null | grep -q "^0x000.U+044f" && break
  sleep 0.2
done
psfgettable "$work/cyr/cyr.psf" 2>&1 | grep -q "^0x000.U+044f" ||
  fail "glyph 0 has not U+044F after F4: $(psfgettable "$work/cyr/cyr.psf" 2>&1 | grep "^0x000")"
click 70 46  # QUIT: nothing changed since SAVE
check_restored 0

echo "PASS"
