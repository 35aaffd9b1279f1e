"""The cases of console_qemu.sh: the editor on tty1 of a qemu guest, seen through /dev/vcsa1,
`stty size` and the guest's setfont, driven by the monitor's keys and mouse.

Usage: console_qemu.py KERNEL INITRD WORKDIR [CASES...]   (cases: framebuffer, text)
"""
import base64
import os
import socket
import subprocess
import sys
import time


class Failure(Exception):
    pass


class Screen:
    """The console's text as /dev/vcsa1 gives it: lines, columns, the cursor, and for each cell
    its glyph position in the font and its attribute."""

    def __init__(self, raw):
        self.lines, self.cols = raw[0], raw[1]
        self.cells = raw[4:]

    def glyph(self, col, row):  # 1-based
        return self.cells[((row - 1) * self.cols + col - 1) * 2]

    def attribute(self, col, row):
        return self.cells[((row - 1) * self.cols + col - 1) * 2 + 1]

    def text(self, row, first=1, last=None):
        last = last or self.cols
        return "".join(chr(self.glyph(c, row)) if 32 <= self.glyph(c, row) < 127 else "?"
                       for c in range(first, last + 1))

    def show(self):
        return "\n".join(self.text(r).rstrip() for r in range(1, self.lines + 1))


class Guest:
    """A booted guest: a shell on its serial line, qemu's monitor beside it."""

    def __init__(self, kernel, initrd, work, append, name):
        self.work = work
        self.name = name
        serial = os.path.join(work, name + ".serial")
        monitor = os.path.join(work, name + ".monitor")
        for path in (serial, monitor):
            if os.path.exists(path):
                os.unlink(path)
        self.log = open(os.path.join(work, name + ".log"), "wb")
        self.qemu = subprocess.Popen(
            ["qemu-system-x86_64", "-accel", "tcg", "-m", "384", "-vga", "std", "-display", "none",
             "-no-reboot", "-kernel", kernel, "-initrd", initrd,
             "-append", "console=ttyS0 loglevel=1 panic=-1 " + append,
             "-serial", "unix:%s,server=on,wait=on" % serial,
             "-monitor", "unix:%s,server=on,wait=off" % monitor],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        self.serial = self._connect(serial)
        self.monitor_socket = self._connect(monitor)
        self.buffer = b""
        self.count = 0
        self._read_until(b"GUEST-READY", 120)
        # Lines sent before the guest's shell reads its serial line are lost: ask until it answers.
        for attempt in range(100):
            self.serial.sendall(b"/bin/echo SHELL-$((%d + 1))\n:\n" % attempt)
            try:
                self._read_until(b"SHELL-%d" % (attempt + 1), 0.5)
                break
            except Failure:
                pass
        else:
            raise Failure("the guest's shell never answered")

    def _connect(self, path):
        for _ in range(600):
            if self.qemu.poll() is not None:
                raise Failure("qemu ended at once:\n" + open(self.log.name, errors="replace").read())
            try:
                s = socket.socket(socket.AF_UNIX)
                s.connect(path)
                return s
            except OSError:
                time.sleep(0.1)
        raise Failure("qemu's socket %s never came" % path)

    def _read_until(self, marker, timeout):
        end = time.monotonic() + timeout
        while marker not in self.buffer:
            left = end - time.monotonic()
            if left <= 0:
                raise Failure("the guest never said %r; it said:\n%s" % (marker, self.buffer[-3000:].decode(errors="replace")))
            self.serial.settimeout(left)
            try:
                data = self.serial.recv(65536)
            except socket.timeout:
                continue
            if not data:
                raise Failure("the guest's serial line closed")
            self.buffer += data
        before, _, self.buffer = self.buffer.partition(marker)
        return before

    def sh(self, command, timeout=60):
        """Runs a shell command in the guest; its output (the status must be 0)."""
        self.count += 1
        marker = "@@%d" % self.count
        # The guest's shell runs a line once the next has come: a no-op follows the marker.
        self.serial.sendall(("%s\n/bin/printf '\\n%%s %%s@@\\n' '%s' $?\n:\n" % (command, marker)).encode())
        out = self._read_until(("\n%s " % marker).encode(), timeout)
        status = self._read_until(b"@@", timeout)
        if status.strip() != b"0":
            raise Failure("in the guest, `%s` ended with %s:\n%s" % (command, status.decode(), out.decode(errors="replace")))
        return out.decode(errors="replace").strip("\r\n")

    def monitor(self, command):
        self.monitor_socket.sendall((command + "\n").encode())
        time.sleep(0.05)

    def keys(self, *names):
        for name in names:
            self.monitor("sendkey " + name)
            time.sleep(0.1)

    def screen(self):
        return Screen(base64.b64decode(self.sh("base64 /dev/vcsa1")))

    def wait_screen(self, what, test, timeout=90):
        end = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if test(screen):
                return screen
            if time.monotonic() > end:
                raise Failure("the console never showed %s; it shows:\n%s" % (what, screen.show()))
            time.sleep(0.5)

    def wait_file(self, path, timeout=60):
        end = time.monotonic() + timeout
        while self.sh("[ -e %s ] && echo yes || echo no" % path) != "yes":
            if time.monotonic() > end:
                raise Failure("%s never appeared in the guest" % path)
            time.sleep(0.3)

    def close(self):
        try:
            self.monitor("quit")
            self.qemu.wait(10)
        except Exception:
            self.qemu.kill()


# ---- fonts as the guest's setfont writes them ----

def psf_glyphs(data):
    """(width, height, count, glyph bytes) of a PSF1 or PSF2 file."""
    if data[:2] == b"\x36\x04":
        count = 512 if data[2] & 1 else 256
        height = data[3]
        return 8, height, count, data[4:4 + count * height]
    if data[:4] == b"\x72\xb5\x4a\x86":
        header, _, _, count, size, height, width = (int.from_bytes(data[n:n + 4], "little") for n in range(4, 32, 4))
        return width, height, count, data[header:header + count * size]
    raise Failure("not a PSF font: %r" % data[:8])


class Console:
    """The editor on tty1 of a guest, with what the checks read."""

    def __init__(self, guest):
        self.g = guest

    def size(self):
        return self.g.sh("stty size </dev/tty1")

    def font_file(self, with_map=True):
        """The console's font (and Unicode map) as setfont writes it."""
        self.g.sh("rm -f /tmp/font.psf; setfont -C /dev/tty1 %s /tmp/font.psf" % ("-O" if with_map else "-o"))
        return base64.b64decode(self.g.sh("base64 /tmp/font.psf"))

    def unimap(self):
        """The console's map from Unicode to font positions, as pairs (position, character)."""
        self.g.sh("rm -f /tmp/map.uni; setfont -C /dev/tty1 -ou /tmp/map.uni")
        pairs = set()
        for line in self.g.sh("cat /tmp/map.uni").splitlines():
            words = line.split()
            pairs.update((int(words[0], 16), int(word[2:], 16)) for word in words[1:] if word.startswith("U+"))
        return pairs

    def font(self):
        return psf_glyphs(self.font_file(with_map=False))

    def rom(self, height):
        return base64.b64decode(self.g.sh("base64 /work/rom8x%d.bin" % height))

    def expect_font(self, height, what):
        width, shown_height, count, glyphs = self.font()
        rows = self.rom(height)
        if (width, shown_height) != (8, height) or glyphs[:256 * height] != rows:
            raise Failure("the console's font is %dx%d (%d glyphs), not %s" % (width, shown_height, count, what))

    def start(self, *args):
        self.g.sh("start-editor " + " ".join(args))

    def ended(self):
        self.g.wait_file("/tmp/exit")
        return int(self.g.sh("cat /tmp/exit")), self.g.sh("cat /tmp/stderr")

    def editing_screen(self, name):
        return self.g.wait_screen("the editing screen", lambda s: ("CURRENT FONT: " + name) in s.text(2))

    def pointer(self):
        """The pointer's cell as the editor's top line shows it."""
        words = self.g.screen().text(1, 1, 8).replace("?", " ").split()
        return int(words[0]), int(words[1])

    def point_at(self, col, row):
        """The mouse moved through gpm until the editor has its pointer on (col, row)."""
        for _ in range(30):
            at = self.pointer()
            if at == (col, row):
                return
            dx, dy = (col - at[0]) * 5, (row - at[1]) * 4
            # Small steps, which gpm does not speed up.
            while dx or dy:
                step_x, step_y = max(-8, min(8, dx)), max(-8, min(8, dy))
                self.g.monitor("mouse_move %d %d" % (step_x, step_y))
                dx, dy = dx - step_x, dy - step_y
            time.sleep(0.5)
        raise Failure("the pointer never reached (%d, %d): it is on %s" % (col, row, self.pointer()))

    def click(self, col, row):
        self.point_at(col, row)
        self.g.monitor("mouse_button 1")
        time.sleep(0.3)
        self.g.monitor("mouse_button 0")

    def wait_size(self, size):
        end = time.monotonic() + 60
        while self.size() != size:
            if time.monotonic() > end:
                raise Failure("the console is %s, not %s" % (self.size(), size))
            time.sleep(0.3)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def user_font(c):
    """Debian's Lat15-Terminus16 with its map on tty1, as a user would have it; its bytes."""
    c.g.sh("setfont -C /dev/tty1 /usr/share/fonts/Lat15-Terminus16.psf")
    return c.font_file()


def framebuffer_console(c):
    g = c.g
    g.sh("insmod /lib/modules/psmouse.ko; (gpm -D -m /dev/input/mice -t exps2 >/tmp/gpm.log 2>&1 &)")
    g.wait_file("/dev/gpmctl")
    # The kernel's own map for its default font, before anything changed it.
    kernels_map = c.unimap()
    users = user_font(c)
    expect(c.size() == "48 128", "the console with its 8x16 font is %s" % c.size())

    # The editing screen in the editor's own font: 96 rows of 8x8 cells, code page 437 order,
    # so the glyph positions vcsa reads are the adapter's codes.
    c.start("/l:test.f16")
    screen = c.editing_screen("test.f16")
    expect(c.size() == "96 128", "the console runs with %s, not 96 x 128" % c.size())
    c.expect_font(8, "the editor's 8x8 font")
    expect(screen.glyph(10, 4) == 218 and screen.glyph(19, 4) == 191, "the grid's box is not in code page 437: %s" % [screen.glyph(col, 4) for col in range(8, 22)])

    # SEE SET shows the file's font in the console, and gives the editor's own back after.
    c.click(45, 14)
    c.wait_size("48 128")
    c.expect_font(16, "the previewed font")
    g.keys("pgdn")
    c.wait_size("96 128")
    c.expect_font(8, "the editor's font after the preview")
    c.editing_screen("test.f16")

    # SIGTERM during the next preview: the user's font and map as they were.
    c.click(45, 14)
    c.wait_size("48 128")
    g.sh("kill -TERM $(pidof mirtavon)")
    status, _ = c.ended()
    expect(status == 143, "SIGTERM ended the editor with %d" % status)
    expect(c.font_file() == users, "the user's font and map are not back after SIGTERM")

    # A click on the grid through gpm sets its pixel (a changed font: SIGTERM ends it).
    c.start("/l:test.f16")
    before = c.editing_screen("test.f16")
    c.click(14, 8)
    c.point_at(30, 35)  # the console marks the cell under the pointer: away from the pixel
    g.wait_screen("the pixel set", lambda s: (s.glyph(14, 8), s.attribute(14, 8)) != (before.glyph(14, 8), before.attribute(14, 8)))
    # The wheel toward the user (qemu's negative steps) scrolls the help text on.
    g.keys("f1")
    top = g.wait_screen("the help text", lambda s: "MIRTAVON - A FONT EDITOR" in s.show())
    first = next(r for r in range(1, 51) if "MIRTAVON - A FONT EDITOR" in top.text(r))
    for _ in range(3):
        g.monitor("mouse_move 0 0 -1")
    g.wait_screen("the help text scrolled", lambda s: "MIRTAVON - A FONT EDITOR" not in s.text(first))
    g.sh("kill -TERM $(pidof mirtavon)")
    c.ended()

    # gpm started after the editor, and started again while it runs: the editor connects to it
    # when it comes (it tries once a second), and the mouse moves its pointer.
    g.sh("kill $(pidof gpm); while pidof gpm >/dev/null; do sleep 0.1; done")
    c.start("/l:test.f16")
    c.editing_screen("test.f16")
    start_gpm = "(gpm -D -m /dev/input/mice -t exps2 >/tmp/gpm.log 2>&1 &)"
    g.sh(start_gpm)
    g.wait_file("/dev/gpmctl")
    c.point_at(30, 20)
    g.sh("kill $(pidof gpm); while pidof gpm >/dev/null; do sleep 0.1; done")
    g.sh(start_gpm)
    g.wait_file("/dev/gpmctl")
    c.point_at(50, 30)
    # gpm's pointer stays on the editor's 80 x 50 of the 128 x 96 console: pushed far past the
    # right and the bottom edges the readout says 80 50 and the console marks no cell beyond
    # them; a little back, the pointer moves back at once.
    for _ in range(80):
        g.monitor("mouse_move 8 8")
    g.wait_screen("the pointer in the screen's corner", lambda s: s.text(1, 1, 8).replace("?", " ").split()[:2] == ["80", "50"])
    time.sleep(0.5)
    s = g.screen()
    beyond = {s.attribute(col, row) for row in range(1, s.lines + 1) for col in range(1, s.cols + 1) if col > 80 or row > 50}
    expect(len(beyond) == 1, "the console marks a cell beyond the editor's screen: attributes %s" % sorted(beyond))
    for _ in range(3):
        g.monitor("mouse_move -8 0")
    time.sleep(1)
    at = c.pointer()
    expect(at[0] < 80 and at[1] == 50, "a little back from past the edge the pointer is on %s" % (at,))
    g.sh("kill -TERM $(pidof mirtavon)")
    c.ended()

    # QUIT gives the user's font and map back as well.
    c.start("/l:test.f16")
    c.editing_screen("test.f16")
    c.click(68, 46)
    status, err = c.ended()
    expect(status == 0, "QUIT ended the editor with %d: %s" % (status, err))
    expect(c.font_file() == users, "the user's font and map are not back after QUIT")
    expect(c.size() == "48 128", "after QUIT the console is %s" % c.size())

    # "/t:" leaves its font in force; "/r" gives the console its default font.
    c.start("/t:test.f16")
    status, err = c.ended()
    expect(status == 0, "/t: ended with %d: %s" % (status, err))
    c.expect_font(16, "the font of /t:")
    # A font with a table of its own brings its own map: KOI8's а at C1h.
    if g.sh("[ -f CyrKoi-Terminus16.psf.gz ] && echo yes || echo no") == "yes":
        c.start("/t:CyrKoi-Terminus16.psf.gz")
        status, err = c.ended()
        expect(status == 0, "/t: of the KOI8 font ended with %d: %s" % (status, err))
        koi8 = c.unimap()
        expect((0xC1, 0x0430) in koi8 and (0xC1, 0x2534) not in koi8,
               "/t: of the KOI8 font left the map %s" % sorted(koi8)[:40])
    user_font(c)
    c.start("/r")
    status, err = c.ended()
    expect(status == 0, "/r ended with %d: %s" % (status, err))
    expect(c.font_file() != users, "/r left the user's font in force")
    given = c.unimap()
    expect(given == kernels_map, "/r gave a map of %d pairs, not the kernel's %d: %s more, %s fewer"
           % (len(given), len(kernels_map), sorted(given - kernels_map)[:10], sorted(kernels_map - given)[:10]))


def text_console(c):
    g = c.g
    users = user_font(c)
    expect(c.size() == "25 80", "the VGA text console is %s" % c.size())

    c.start("/l:test.f16")
    screen = c.editing_screen("test.f16")
    expect(c.size() == "50 80", "the editor runs on %s, not 50 x 80" % c.size())
    c.expect_font(8, "the editor's 8x8 font")
    expect(screen.glyph(10, 4) == 218 and screen.glyph(19, 4) == 191, "the grid's box is not in code page 437: %s" % [screen.glyph(col, 4) for col in range(8, 22)])

    g.sh("kill -TERM $(pidof mirtavon)")
    status, _ = c.ended()
    expect(status == 143, "SIGTERM ended the editor with %d" % status)
    expect(c.font_file() == users, "the user's font and map are not back after SIGTERM")
    expect(c.size() == "25 80", "after SIGTERM the console is %s" % c.size())

    # The VGA text console has no default font to give back: "/r" says so.
    c.start("/r")
    status, err = c.ended()
    expect(status == 1 and "default font" in err, "/r on the text console: %d, %r" % (status, err))

    # A second editor on tty2 finds the first one's 8x8 font, the one font of every console:
    # the user's font comes back when the last of them ends, whichever that is.
    def kill_on(tty, signal="TERM"):
        g.sh("for p in $(pidof mirtavon); do [ \"$(readlink /proc/$p/fd/0)\" = /dev/%s ] && kill -%s $p; done; true" % (tty, signal))

    for first_out in ("tty1", "tty2"):
        c.start("/l:test.f16")
        c.editing_screen("test.f16")
        g.sh("start-editor2 /l:test.f16")
        end = time.monotonic() + 60
        while "CURRENT FONT: test.f16" not in Screen(base64.b64decode(g.sh("base64 /dev/vcsa2"))).show():
            expect(time.monotonic() < end, "the second editor never showed its editing screen")
            time.sleep(0.5)
        kill_on(first_out)
        g.wait_file("/tmp/exit" if first_out == "tty1" else "/tmp/exit2")
        c.expect_font(8, "the editor's font while the other editor runs")
        kill_on("tty2" if first_out == "tty1" else "tty1")
        g.wait_file("/tmp/exit2" if first_out == "tty1" else "/tmp/exit")
        expect(c.font_file() == users, "two editors, %s ending first: the user's font is not back" % first_out)
        expect(c.size() == "25 80", "after two editors the console is %s" % c.size())

    # An editor killed outright leaves its font: the next run gives the user's font back, but a
    # font the user loaded since stays the user's.
    for loaded_since in (False, True):
        c.start("/l:test.f16")
        c.editing_screen("test.f16")
        kill_on("tty1", "KILL")
        c.ended()
        c.expect_font(8, "the font the killed editor left")
        expected = users
        if loaded_since:
            g.sh("setfont -C /dev/tty1 /usr/share/fonts/Lat15-Fixed16.psf")
            expected = c.font_file()
        c.start("/l:test.f16")
        c.editing_screen("test.f16")
        kill_on("tty1")
        c.ended()
        expect(c.font_file() == expected, "after a killed editor (a font loaded since: %s) the font is not the user's" % loaded_since)
        user_font(c)

    # A console in its 8-bit mode, as unicode_stop leaves it, shows the editor's UTF-8 for the
    # run and is in its 8-bit mode again after it.
    if g.sh("[ -x /usr/bin/kbd_mode ] && echo yes || echo no") == "yes":
        g.sh("kbd_mode -a -C /dev/tty1; printf '\\033%%@' >/dev/tty1")
        c.start("/l:test.f16")
        screen = c.editing_screen("test.f16")
        expect(screen.glyph(10, 4) == 218 and screen.glyph(19, 4) == 191,
               "the 8-bit console shows the grid's box as %s" % [screen.glyph(col, 4) for col in range(8, 22)])
        g.sh("kill -TERM $(pidof mirtavon)")
        c.ended()
        # In 8 bits the two bytes of é take two cells.
        g.sh("printf '\\033[H\\033[2J\\303\\251X' >/dev/tty1")
        expect(g.screen().glyph(3, 1) == ord("X"), "the console is not in its 8-bit mode after the run")
        expect("xlate" in g.sh("kbd_mode -C /dev/tty1"), "the keyboard's mode changed")


CASES = {
    "framebuffer": ("vga=0x318", framebuffer_console),
    "text": ("", text_console),
}


def main():
    kernel, initrd, work = sys.argv[1:4]
    names = sys.argv[4:] or list(CASES)
    failed = False
    for name in names:
        append, case = CASES[name]
        guest = None
        try:
            guest = Guest(kernel, initrd, work, append, name)
            case(Console(guest))
            print("ok: the %s console" % name)
        except Failure as failure:
            failed = True
            print("FAIL (the %s console): %s" % (name, failure))
            if guest:
                try:
                    print("--- the console:\n" + guest.screen().show())
                    print("--- gpm:\n" + guest.sh("cat /tmp/gpm.log 2>/dev/null; true"))
                except Failure:
                    pass
        finally:
            if guest:
                guest.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
