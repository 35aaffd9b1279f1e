#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the installed program runs from any folder and finds
# its help text and its window module there (and says so when the module is missing), while
# it needs none of SDL's libraries itself; the desktop entry passes desktop-file-validate; the manual page reads
# without a warning from man, gives the version, and names every option and environment
# variable that --help lists; each icon is a PNG of its folder's size showing the "M" of the
# 8x8 ROM font.
# Usage: install.sh SOURCE_DIR BUILD_DIR   (exit 77: a tool it needs is missing)
set -u
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")

for tool in desktop-file-validate man identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "skipped: python3-pil is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/the prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
for file in bin/mirtavon share/mirtavon/mirtavon.txt share/applications/mirtavon.desktop \
            share/man/man1/mirtavon.1; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# The installed program, run from a folder that holds nothing of it.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
program="$prefix/bin/mirtavon"
version=$(sed -n 's/^project(mirtavon VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$("$program" --version)" = "MIRTAVON $version" ] || fail "--version printed $("$program" --version)"
"$program" --help >"$work/help.txt" || fail "--help ended with status $?"

# HELP on the editing screen shows the installed help text.
printf 'frames 2\nclick 58 46\nmove 80 50\nframes 2\nscreen shown.txt\n' >"$work/script"
MIRTAVON_DISPLAY=headless MIRTAVON_SCRIPT="$work/script" "$program" >/dev/null 2>&1
[ -f shown.txt ] || fail "the script wrote no screen"
grep -q "$(head -1 "$prefix/share/mirtavon/mirtavon.txt")" shown.txt ||
  fail "HELP does not show the installed help text: $(grep -o 'mirtavon.txt not found' shown.txt)"

# The window module: the installed program loads it (the module's own reason shows, with no
# window system to open a window on); a copy of the program without it says what is missing.
# The program itself does not link SDL.
! ldd "$program" | grep -q libSDL2 || fail "the program links SDL itself: $(ldd "$program" | grep SDL)"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER MIRTAVON_DISPLAY=sdl "$program" >/dev/null 2>"$work/window.txt"
grep -q 'neither DISPLAY nor WAYLAND_DISPLAY' "$work/window.txt" ||
  fail "the installed program did not load its window module: $(cat "$work/window.txt")"
mkdir "$work/alone"
cp "$program" "$work/alone/"
MIRTAVON_DISPLAY=sdl "$work/alone/mirtavon" >/dev/null 2>"$work/alone.txt"
status=$?
[ "$status" = 1 ] && grep -q 'window module mirtavon-sdl.so is not installed' "$work/alone.txt" ||
  fail "a program without its window module ended with $status: $(cat "$work/alone.txt")"

# The desktop entry.
desktop-file-validate "$prefix/share/applications/mirtavon.desktop" >"$work/validate.txt" 2>&1
[ $? = 0 ] && [ ! -s "$work/validate.txt" ] || fail "desktop-file-validate: $(cat "$work/validate.txt")"
grep -qx 'Exec=mirtavon' "$prefix/share/applications/mirtavon.desktop" || fail "the desktop entry does not start mirtavon"
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/mirtavon.desktop")

# The manual page: no warning from man, and every option and MIRTAVON_ variable of --help in it.
page="$prefix/share/man/man1/mirtavon.1"
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/man.txt"
[ ! -s "$work/man.txt" ] || fail "man warns about the manual page: $(cat "$work/man.txt")"
MANWIDTH=200 man -l "$page" 2>/dev/null | col -b >"$work/page.txt"
grep -q "MIRTAVON $version" "$work/page.txt" || fail "the manual page does not give the version $version"
for section in NAME SYNOPSIS OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
  grep -qx "$section" "$work/page.txt" || fail "the manual page has no $section section"
done
names=$(grep -o '^/[a-z?]:\?\|^-[-a-z]*\|MIRTAVON_[A-Z_]*' "$work/help.txt" | sort -u)
[ -n "$names" ] || fail "--help lists no option: $(cat "$work/help.txt")"
for name in $names; do
  grep -qF -- "$name" "$work/page.txt" || fail "the manual page does not mention $name"
done

# The icons: at least one, each a PNG of its folder's size, the glyph "M" of the ROM font
# drawn in whole squares.
mapfile -t icons < <(find "$prefix/share/icons/hicolor" -name "$icon.png" | sort)
[ ${#icons[@]} -gt 0 ] || fail "no icon $icon.png in share/icons/hicolor"
for file in "${icons[@]}"; do
  size=$(basename "$(dirname "$(dirname "$file")")")
  [ "$(identify -format '%m %wx%h' "$file")" = "PNG $size" ] || fail "$file: $(identify "$file")"
done
/usr/bin/python3 - "$source_dir/data/rom8x8.bin" "${icons[@]}" <<'PY' || fail "an icon does not show the ROM font's M"
import sys
from PIL import Image

LIT = (255, 255, 255)
font = open(sys.argv[1], "rb").read()
bits = [[(font[ord("M") * 8 + y] >> (7 - x)) & 1 for x in range(8)] for y in range(8)]
# The glyph cut to the rows and columns that hold a pixel.
rows = [r for r in bits if any(r)]
cols = [c for c in range(8) if any(r[c] for r in rows)]
glyph = [[r[c] for c in cols] for r in rows]
for path in sys.argv[2:]:
    image = Image.open(path).convert("RGB")
    colours = {colour for _, colour in image.getcolors()}
    if len(colours) != 2 or LIT not in colours:
        sys.exit(f"{path}: colours {colours}")
    left, top, right, bottom = image.point(lambda v: 255 if v == 255 else 0).convert("L").getbbox()
    scale = (right - left) // len(glyph[0])
    if scale < 1 or (right - left, bottom - top) != (len(glyph[0]) * scale, len(glyph) * scale):
        sys.exit(f"{path}: the lit pixels are not the glyph at a whole scale")
    for y in range(top, bottom):
        for x in range(left, right):
            if (image.getpixel((x, y)) == LIT) != glyph[(y - top) // scale][(x - left) // scale]:
                sys.exit(f"{path}: pixel ({x}, {y}) differs from the glyph")
PY

echo "install: all checks passed"
