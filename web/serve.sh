#!/usr/bin/env bash
# Builds the web page (web/build.sh) and serves it on this machine: web/serve.sh [PORT]
# (default 8000), at http://localhost:PORT/ until stopped with Ctrl+C.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8000}"
out="$source_dir/build-web"
"$source_dir/web/build.sh" "$out"
echo "MIRTAVON is served at http://localhost:$port/"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
