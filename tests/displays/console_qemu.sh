#!/usr/bin/env bash
# The terminal display on a real Linux virtual console: Debian's kernel booted in qemu (no
# KVM, which hangs in the kernel's decompressor on some machines) with a small initramfs of
# busybox, the program and its libraries, once with the 1024 x 768 framebuffer console and
# once with the VGA text console. The guest is driven through its serial line (a shell) and
# qemu's monitor (keys, the mouse); console_qemu.py holds the cases.
# The kernel package is fetched with `apt-get download` and unpacked into the build folder,
# never installed; it is kept there for the next run.
# Usage: console_qemu.sh MIRTAVON_BINARY   (exit 77: qemu or busybox is not installed, or
# no kernel package can be had)
set -u
binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
cache=$(dirname "$binary")/console_qemu

command -v qemu-system-x86_64 >/dev/null || { echo "skipped: qemu-system-x86_64 is not installed"; exit 77; }
busybox=/bin/busybox
[ -x "$busybox" ] && ldd "$busybox" 2>&1 | grep -q "not a dynamic executable" ||
  { echo "skipped: busybox-static is not installed"; exit 77; }

# The kernel: the package linux-image-amd64 points at, unpacked once.
mkdir -p "$cache"
if ! ls "$cache"/kernel/boot/vmlinuz-* >/dev/null 2>&1; then
  package=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -1)
  [ -n "$package" ] || { echo "skipped: apt knows no linux-image-amd64"; exit 77; }
  (cd "$cache" && rm -f linux-image-*.deb && apt-get download "$package" >/dev/null 2>&1) ||
    { echo "skipped: the kernel package $package could not be downloaded"; exit 77; }
  rm -rf "$cache/kernel"
  dpkg-deb -x "$cache"/linux-image-*.deb "$cache/kernel" || { echo "FAIL: the kernel package did not unpack"; exit 1; }
  rm -f "$cache"/linux-image-*.deb
fi
kernel=$(ls "$cache"/kernel/boot/vmlinuz-* | head -1)
psmouse=$(find "$cache/kernel/lib/modules" -name 'psmouse.ko*' | head -1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys,tmp,run,work,opt/mirtavon,etc,usr/share/fonts,lib/modules}

# busybox, the program with the libraries ldd lists (and libgpm, which it opens itself), gpm
# and kbd's setfont for the guest alone.
cp "$busybox" "$root/bin/busybox"
copy_with_libraries() {
  local program=$1 into=$2
  cp "$program" "$into"
  ldd "$program" | grep -o '/[^ ]*' | while read -r library; do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
  done
}
copy_with_libraries "$binary" "$root/opt/mirtavon/"
[ -f "$(dirname "$binary")/mirtavon.txt" ] && cp "$(dirname "$binary")/mirtavon.txt" "$root/opt/mirtavon/"
mkdir -p "$root/usr/sbin" "$root/usr/bin"
for tool in /usr/sbin/gpm /usr/bin/setfont /usr/bin/kbd_mode; do
  [ -x "$tool" ] && copy_with_libraries "$tool" "$root$tool"
done
for library in /lib/x86_64-linux-gnu/libgpm.so.2*; do
  [ -e "$library" ] && cp -L "$library" "$root/lib/x86_64-linux-gnu/"
done
[ -n "$psmouse" ] && cp "$psmouse" "$root/lib/modules/"
mkdir -p "$root/usr/share/terminfo/l" "$root/usr/lib/locale"
cp /lib/terminfo/l/linux "$root/usr/share/terminfo/l/" 2>/dev/null ||
  cp /usr/share/terminfo/l/linux "$root/usr/share/terminfo/l/"
cp -r /usr/lib/locale/C.utf8 "$root/usr/lib/locale/"
# A user's font of Debian's with its Unicode map, unpacked for the guest's setfont.
for font in Lat15-Terminus16 Lat15-Fixed16; do
  [ -f "/usr/share/consolefonts/$font.psf.gz" ] && gzip -dc "/usr/share/consolefonts/$font.psf.gz" >"$root/usr/share/fonts/$font.psf"
done

# The ROM fonts of the program's data: one to preview and "/t:", the 8x8 one to compare with.
data=$(realpath "$here/../../data")
cp "$data/rom8x16.bin" "$root/work/test.f16"
cp "$data/rom8x16.bin" "$data/rom8x8.bin" "$root/work/"
# A font in another layout with its own table, for "/t:".
cp /usr/share/consolefonts/CyrKoi-Terminus16.psf.gz "$root/work/" 2>/dev/null

cat >"$root/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t devtmpfs dev /dev
mount -t proc proc /proc
mount -t sysfs sys /sys
mkdir -p /run /var/run
export PATH=/bin:/usr/bin:/usr/sbin HOME=/work TERMINFO=/usr/share/terminfo
# The serial line feeds a shell that is not interactive (its line editor would take a signal
# for the end of its input), and this one stays to reap what the editor's sessions leave.
stty -F /dev/ttyS0 -echo -onlcr
echo GUEST-READY >/dev/ttyS0
while :; do dd if=/dev/ttyS0 bs=4096 2>/dev/null | sh >/dev/ttyS0 2>&1; done
EOF
chmod +x "$root/init"

# The editor on tty1, its exit status in /tmp/exit and standard error in /tmp/stderr. An
# editor killed outright leaves its screen on the console: the console is cleared first, so
# that a screen awaited after the start is this run's, drawn once its display is open (and
# its font and signals taken over), never the last run's.
cat >"$root/bin/start-editor" <<'EOF'
#!/bin/sh
rm -f /tmp/exit /tmp/stderr
printf '\033[H\033[2J' >/dev/tty1
cd /work
setsid -c sh -c 'TERM=linux LANG=C.UTF-8 MIRTAVON_DISPLAY=terminal /opt/mirtavon/mirtavon "$@" 2>/tmp/stderr
  echo $? >/tmp/exit.part; mv /tmp/exit.part /tmp/exit' sh "$@" </dev/tty1 >/dev/tty1 2>&1 &
EOF
chmod +x "$root/bin/start-editor"
# A second editor on tty2, its exit status in /tmp/exit2.
sed -e 's|/tmp/exit|/tmp/exit2|g; s|/tmp/stderr|/tmp/stderr2|g; s|/dev/tty1|/dev/tty2|g' "$root/bin/start-editor" >"$root/bin/start-editor2"
chmod +x "$root/bin/start-editor2"

(cd "$root" && find . | "$busybox" cpio -o -H newc 2>/dev/null | gzip -1 >"$work/initrd.gz") ||
  { echo "FAIL: the initramfs could not be made"; exit 1; }

/usr/bin/python3 "$here/console_qemu.py" "$kernel" "$work/initrd.gz" "$work"
