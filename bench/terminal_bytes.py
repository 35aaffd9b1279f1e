#!/usr/bin/python3
# The bytes the terminal display writes for one update: the editor runs in an 80 x 50 tmux
# pane whose output is copied to a file (pipe-pane), and once the first frame and a first
# pixel edit have settled, a pointer move from that cell of the grid to the next, and then a
# pixel edit there (a press and its release), are each sent as SGR mouse reports and the bytes the program wrote for
# them counted. Beside each figure stands its floor: the bytes a minimal update of the cells
# that changed on the pane needs, read from the pane before and after: for each run of
# changed cells on a line a cursor move (CSI row;col H), for each cell whose colours differ
# from the last ones written an SGR setting the colours that differ, and the characters in
# UTF-8.
# Usage: terminal_bytes.py MIRTAVON_BINARY [--show]   (--show: the bytes written, too; exit 77: tmux is not installed)
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

QUIET_S = 0.6  # no output for this long: the update is written
TIMEOUT_S = 30.0
GRID_CELL = (14, 8)  # a cell of the glyph grid on the editing screen, 1-based
SHOW = "--show" in sys.argv  # the bytes of each update printed too


def main():
    if shutil.which("tmux") is None:
        print("skipped: tmux is not installed")
        return 77
    binary = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        socket = os.path.join(work, "tmux.sock")
        log = os.path.join(work, "bytes")
        env = dict(os.environ, LC_ALL="C.UTF-8")
        env.pop("TMUX", None)

        def tmux(*args):
            return subprocess.run(["tmux", "-u", "-S", socket, "-f", "/dev/null", *args], check=True,
                                  capture_output=True, text=True, env=env).stdout

        pidfile = os.path.join(work, "pid")
        command = "cd %s && echo $$ >%s && TERM=tmux-256color MIRTAVON_DISPLAY=terminal exec %s 2>stderr.txt" % (
            work, pidfile, binary)
        tmux("new-session", "-d", "-s", "bytes", "-x", "80", "-y", "50", "sh -c '%s'" % command)
        try:
            tmux("pipe-pane", "-o", "-t", "bytes", "cat >>%s" % log)
            return measure(tmux, log)
        finally:
            subprocess.run(["tmux", "-S", socket, "kill-server"], capture_output=True)
            wait_for_end(pidfile)


def wait_for_end(pidfile):
    """The hang-up ends the program, which first writes its rescue file into the work folder:
    the folder is removed only once the program is gone."""
    try:
        with open(pidfile) as f:
            pid = int(f.read())
    except (OSError, ValueError):
        return
    started = time.monotonic()
    while time.monotonic() - started < 5:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)


def measure(tmux, log):
    started = time.monotonic()
    while "CURRENT FONT" not in tmux("capture-pane", "-p", "-t", "bytes"):
        if time.monotonic() - started > TIMEOUT_S:
            print("FAIL: the editing screen never showed")
            return 1
        time.sleep(0.1)
    col, row = GRID_CELL
    # A first edit beside the cell marks the font changed (the title and the status line);
    # the edits after it change only their pixel.
    send(tmux, log, "\x1b[<35;%d;%dM" % (col - 1, row))
    send(tmux, log, "\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col - 1, row, col - 1, row))
    moved = send(tmux, log, "\x1b[<35;%d;%dM" % (col, row))
    edited = send(tmux, log, "\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col, row, col, row))
    if moved is None or edited is None:
        print("FAIL: the pane's output never settled")
        return 1
    for name, (written, floor) in (("pointer move", moved), ("pixel edit", edited)):
        print("%-13s %5d bytes   floor %4d bytes   %.1fx" % (name, written, floor, written / max(floor, 1)))
    if edited[1] == 0:
        print("FAIL: the pixel edit changed nothing on the pane")
        return 1
    return 0


def size(log):
    return os.path.getsize(log) if os.path.exists(log) else 0


def settle(log, written_past=-1):
    """Waits until the program has written past `written_past` bytes and then nothing for
    QUIET_S; the bytes written so far."""
    started = time.monotonic()
    last, since = size(log), time.monotonic()
    while time.monotonic() - started < TIMEOUT_S:
        time.sleep(0.05)
        now = size(log)
        if now <= written_past:
            since = time.monotonic()
        elif now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= QUIET_S:
            return now
    return None


def send(tmux, log, report):
    """Sends `report` once the pane is quiet; (bytes written for it, their floor)."""
    before_bytes = settle(log)
    if before_bytes is None:
        return None
    before = cells(tmux)
    global seen
    if seen is not None:
        floor(seen, before)  # the colours the updates since the last one leave, as the floor writes them
    tmux("send-keys", "-t", "bytes", "-l", report)
    after_bytes = settle(log, before_bytes)
    if after_bytes is None:
        return None
    if SHOW:
        with open(log, "rb") as f:
            f.seek(before_bytes)
            print(repr(f.read(after_bytes - before_bytes))[2:-1])
    seen = cells(tmux)
    return after_bytes - before_bytes, floor(before, seen)


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def cells(tmux):
    """The pane as lines of (character, colours), colours as the SGR parameters of fg and bg."""
    lines = []
    for text in tmux("capture-pane", "-p", "-e", "-N", "-t", "bytes").split("\n")[:50]:
        fg, bg, line, at = "39", "49", [], 0
        while at < len(text):
            match = SGR.match(text, at)
            if match:
                fg, bg = colours(match.group(1), fg, bg)
                at = match.end()
                continue
            line.append((text[at], fg, bg))
            at += 1
        lines.append(line)
    return lines


def colours(params, fg, bg):
    """fg and bg after the SGR with `params`; other attributes count with fg."""
    parts = params.split(";") if params else ["0"]
    n = 0
    while n < len(parts):
        p = parts[n]
        if p in ("", "0"):
            fg, bg = "39", "49"
        elif p in ("38", "48") and n + 1 < len(parts):
            count = 3 if parts[n + 1] == "5" else 5
            value = ";".join(parts[n:n + count])
            fg, bg = (value, bg) if p == "38" else (fg, value)
            n += count - 1
        elif p.startswith("4") and len(p) == 2 or p.startswith("10") and len(p) == 3:
            bg = p
        else:
            fg = fg + ";" + p if p in ("1", "5", "7") else p
        n += 1
    return fg, bg


seen = None  # the pane after the last update sent

# The colours the last update left the terminal in, as the floor writes it: nothing is reset.
last_written = None


def floor(before, after):
    global last_written
    total, last = 0, last_written
    for row, line in enumerate(after):
        old = before[row] if row < len(before) else []
        in_run = False
        for col, cell in enumerate(line):
            if col < len(old) and old[col] == cell:
                in_run = False
                continue
            if not in_run:
                total += len("\x1b[%d;%dH" % (row + 1, col + 1))
                in_run = True
            character, fg, bg = cell
            changed = [p for p, q in ((fg, last and last[0]), (bg, last and last[1])) if p != q]
            if changed:
                total += len("\x1b[%sm" % ";".join(changed))
            last = (fg, bg)
            total += len(character.encode())
    last_written = last
    return total


sys.exit(main())
