#!/usr/bin/env bash
# Builds MIRTAVON (installing what is missing) and starts it with the given options.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
exec "./${build_dir}/mirtavon" "$@"
