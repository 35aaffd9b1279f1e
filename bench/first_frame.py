#!/usr/bin/python3
# Starts a program and reports how long it took from exec to its first frame on the X
# server: the moment a top-level window of at least 100 x 100 pixels is mapped and its top
# strip of pixels is no longer a single colour (the window's background alone). Measured
# from outside and in the same way for any program, so that two programs compare.
# Usage: first_frame.py STDERR_FILE COMMAND [ARGUMENT...]
# Prints "PID MILLISECONDS WINDOW_ID WIDTHxHEIGHT" and leaves the program running.
import os
import select
import subprocess
import sys
import time

from Xlib import X, display, error

STRIP_HEIGHT = 48
TIMEOUT_S = 20


def drawn(window, width, height):
    try:
        image = window.get_image(0, 0, width, min(STRIP_HEIGHT, height), X.ZPixmap, 0xFFFFFFFF)
    except error.XError:
        return False
    data = image.data
    return data != data[:4] * (len(data) // 4)


def main():
    err_path, command = sys.argv[1], sys.argv[2:]
    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    with open(err_path, "w") as err, open(os.devnull, "w") as out:
        started = time.monotonic()
        program = subprocess.Popen(command, stdout=out, stderr=err)
    deadline = started + TIMEOUT_S
    window = None
    while window is None:
        if time.monotonic() > deadline or program.poll() is not None:
            sys.exit("no window was mapped")
        if not d.pending_events():
            select.select([d.fileno()], [], [], 0.05)
            continue
        event = d.next_event()
        if event.type != X.MapNotify:
            continue
        geometry = event.window.get_geometry()
        if geometry.width >= 100 and geometry.height >= 100:
            window, width, height = event.window, geometry.width, geometry.height
    while not drawn(window, width, height):
        if time.monotonic() > deadline:
            sys.exit("the window was never drawn")
        time.sleep(0.0005)
    ms = (time.monotonic() - started) * 1000
    print(program.pid, "%.1f" % ms, window.id, "%dx%d" % (width, height))


main()
