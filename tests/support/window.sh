# The program's SDL2 window in the shell tests of tests/displays, sourced by them. The script
# sets `binary` and `env` (more variables for the program) and defines `fail`; these set `pid`
# and `window`.

# Starts the program with the given arguments and sets `window` to its window, found by its
# class: its title names the font once the editor has started.
start() {
  env MIRTAVON_DISPLAY=sdl $env "$binary" "$@" >stdout.txt 2>stderr.txt &
  pid=$!
  window=$(timeout 60 xdotool search --sync --pid "$pid" --class '^mirtavon$' | head -1)
  [ -n "$window" ] || fail "no window of the program appeared"
}

stop() {
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

# Waits up to 60 s for the window to be WIDTH x HEIGHT.
wait_for_size() {
  for _ in $(seq 600); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the window is ${WIDTH}x$HEIGHT, not $1x$2"
}
