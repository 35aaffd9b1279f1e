#!/usr/bin/python3
# Press to pixel, measured from outside through the X server, in the same way for any program:
# the pointer is put on a pixel of the window, a button press is sent through XTest, and the
# window's pixels under the pointer are read back (XGetImage) as fast as the server answers,
# until they are no longer what they were before the press. A tap sends the release TAP_MS
# after the press, while the polling goes on. One cell after another, each a distinct place.
# Usage: press_to_pixel.py WINDOW_ID press|tap X,Y [X,Y ...]
# Prints one line a place: the milliseconds from the press to the change (or "timeout").
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

SETTLE_S = 0.15  # after a move onto the place, and after each release
TAP_MS = 10
TIMEOUT_S = 2.0
PROBE = 3  # the side of the square of pixels read, centred on the place


def probe(window, x, y):
    return window.get_image(x - PROBE // 2, y - PROBE // 2, PROBE, PROBE, X.ZPixmap, 0xFFFFFFFF).data


def main():
    window_id, mode, places = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    for place in places:
        x, y = (int(v) for v in place.split(","))
        origin = window.translate_coords(d.screen().root, 0, 0)
        xtest.fake_input(d, X.MotionNotify, x=x - origin.x, y=y - origin.y)
        d.sync()
        time.sleep(SETTLE_S)
        before = probe(window, x, y)
        started = time.monotonic()
        xtest.fake_input(d, X.ButtonPress, 1)
        d.flush()
        released = False
        shown = None
        while time.monotonic() - started < TIMEOUT_S:
            if probe(window, x, y) != before:
                shown = (time.monotonic() - started) * 1000
                break
            if mode == "tap" and not released and time.monotonic() - started >= TAP_MS / 1000:
                xtest.fake_input(d, X.ButtonRelease, 1)
                d.flush()
                released = True
        print("%.2f" % shown if shown is not None else "timeout", flush=True)
        if not released:
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.sync()
        time.sleep(SETTLE_S)


main()
