#!/usr/bin/env bash
# Which window opens on a virtual X server: the xcb window by default, loading neither SDL nor
# Xlib; the SDL2 window with MIRTAVON_WINDOW=sdl; the SDL2 window in its place where the xcb
# window cannot open (a 16-bit screen, which it cannot draw on), still drawing the picture;
# and an unknown MIRTAVON_WINDOW ends the program with status 1 and the reason. The xcb window
# draws through shared memory where the server has MIT-SHM, and without it as image data.
# Usage: xcb_window_choice.sh MIRTAVON_BINARY   (exit 77: a tool it needs is missing)
set -u
binary=$(realpath "$1")
support=$(realpath "$(dirname "$0")/../support")

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

if [ -z "${MIRTAVON_DEPTH:-}" ]; then
  for server in "24|" "16|" "24|-extension MIT-SHM"; do
    depth=${server%%|*} more=${server#*|}
    MIRTAVON_DEPTH=$depth MIRTAVON_NO_SHM=${more:+1} xvfb-run -a -s "-noreset -screen 0 1400x900x$depth $more" \
      bash "$0" "$binary" || exit 1
  done
  echo "xcb window choice: all checks passed"
  exit 0
fi

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL on a ${MIRTAVON_DEPTH}-bit screen${MIRTAVON_NO_SHM:+ without MIT-SHM}, $case: $*"
  echo "--- stderr of the program:"
  cat stderr.txt 2>/dev/null
  exit 1
}

source "$support/window.sh"

# The window modules and toolkits the running program has loaded, one a line.
loaded() { grep -o 'mirtavon-[a-z]*\.so\|libSDL2[^/ ]*\.so\|libX11\.so' "/proc/$pid/maps" | sort -u; }

# Waits up to 20 s for the window to show the opening screen: its top strip is not one colour.
wait_for_picture() {
  for _ in $(seq 100); do
    [ "$(import -window "$window" -crop 640x40+0+0 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' |
         sort -u | wc -l)" -gt 1 ] && return 0
    sleep 0.2
  done
  fail "the window shows no picture"
}

# Whether the program has a shared memory segment attached.
attached_shared() { grep -q 'SYSV' "/proc/$pid/maps"; }

for setting in "default|" "sdl|MIRTAVON_WINDOW=sdl" "xcb|MIRTAVON_WINDOW=xcb"; do
  case=${setting%%|*} env=${setting#*|}
  if [ "$MIRTAVON_DEPTH" = 16 ] && [ "$case" = xcb ]; then
    env MIRTAVON_DISPLAY=sdl $env "$binary" >stdout.txt 2>stderr.txt
    status=$?
    [ "$status" = 1 ] || fail "status $status, not 1"
    grep -q "cannot open the display: the X screen has no 24-bit TrueColor" stderr.txt || fail "no reason given"
    continue
  fi
  start
  command -v import >/dev/null && wait_for_picture
  modules=$(loaded)
  want=mirtavon-xcb.so
  [ "$case" = sdl ] || [ "$MIRTAVON_DEPTH" = 16 ] && want=mirtavon-sdl.so
  grep -qx "$want" <<<"$modules" || fail "loaded $(echo $modules), not $want"
  if [ "$want" = mirtavon-xcb.so ]; then
    grep -q 'SDL2\|X11\|mirtavon-sdl' <<<"$modules" && fail "the xcb window loaded $(echo $modules)"
    if [ -n "${MIRTAVON_NO_SHM:-}" ]; then
      attached_shared && fail "shared memory attached on a server without MIT-SHM"
    else
      attached_shared || fail "no shared memory attached for the first frame"
    fi
  else
    grep -q libSDL2 <<<"$modules" || fail "the SDL2 window loaded no SDL2: $(echo $modules)"
  fi
  stop
done

case="unknown window"
env MIRTAVON_DISPLAY=sdl MIRTAVON_WINDOW=gtk "$binary" >stdout.txt 2>stderr.txt
status=$?
[ "$status" = 1 ] || fail "status $status, not 1"
grep -q 'unknown window "gtk" (xcb or sdl)' stderr.txt || fail "no reason given"
echo "xcb window choice on a ${MIRTAVON_DEPTH}-bit screen${MIRTAVON_NO_SHM:+ without MIT-SHM}: passed"
