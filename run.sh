#!/usr/bin/env bash
# Builds MIRTAVON in its own folder (installing what is missing) and starts it with the given
# options in the folder it was called from, so that fonts, files.txt and the help text are
# those of the user's folder.
set -euo pipefail
caller=$PWD
repository=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
cd "$repository"
source tools/setup.sh
case "$build_dir" in
  /*) binary="$build_dir/mirtavon" ;;
  *) binary="$repository/$build_dir/mirtavon" ;;
esac
cd "$caller"
exec "$binary" "$@"
