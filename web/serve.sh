#!/usr/bin/env bash
# Serves the web page on this machine: web/serve.sh [PORT [OUTDIR]] (PORT default 8000, 0 for
# one the system picks; OUTDIR default build-web/ of the source tree) at http://localhost:PORT/
# until stopped with Ctrl+C. OUTDIR is built (web/build.sh) when it has no program or one
# older than the sources; the program goes gzipped to a browser that takes it (serve.py).
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8000}"
out="${2:-$source_dir/build-web}"

# A file of the sources newer than the program built from them, or no program: build.
stale() {
  [ -f "$out/mirtavon.wasm" ] && [ -f "$out/index.html" ] || return 0
  [ -n "$(find "$source_dir"/{platform,tui,font,editor,web,data,tools} -type f -newer "$out/mirtavon.wasm" -print -quit)" ]
}

if stale; then
  "$source_dir/web/build.sh" "$out"
fi
exec /usr/bin/python3 "$source_dir/web/serve.py" "$port" "$out"
