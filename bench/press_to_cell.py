#!/usr/bin/python3
# Press to pixel in a terminal: a mouse press (SGR report) is written into a tmux pane where
# the editor runs, and the pane is read back (capture-pane) as fast as tmux answers until the
# cell under the press shows the set pixel's block. Each press on a distinct cell of the grid,
# after a move there; released after the block shows. The figures include a capture-pane's
# own time, a few milliseconds.
# Usage: press_to_cell.py TMUX_SOCKET PANE COUNT
# Prints one line a press: the milliseconds from the press to the block (or "timeout").
import subprocess
import sys
import time

SETTLE_S = 0.15
TIMEOUT_S = 2.0


def main():
    socket, pane, count = sys.argv[1], sys.argv[2], int(sys.argv[3])

    def tmux(*args):
        return subprocess.run(["tmux", "-S", socket, *args], check=True, capture_output=True, text=True).stdout

    def cell(col, row):
        line = tmux("capture-pane", "-p", "-t", pane).split("\n")[row - 1]
        return line[col - 1] if len(line) >= col else " "

    for n in range(count):
        col, row = 11 + n % 8, 5 + (n // 8) % 16
        tmux("send-keys", "-t", pane, "-l", "\x1b[<35;%d;%dM" % (col, row))
        time.sleep(SETTLE_S)
        started = time.monotonic()
        tmux("send-keys", "-t", pane, "-l", "\x1b[<0;%d;%dM" % (col, row))
        shown = None
        while time.monotonic() - started < TIMEOUT_S:
            if cell(col, row) == "\u2588":
                shown = (time.monotonic() - started) * 1000
                break
        print("%.2f" % shown if shown is not None else "timeout", flush=True)
        tmux("send-keys", "-t", pane, "-l", "\x1b[<0;%d;%dm" % (col, row))
        time.sleep(SETTLE_S)


main()
