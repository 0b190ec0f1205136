#!/usr/bin/env bash
# build.sh DIR [cmake options...] [-- targets...]: configures the project into DIR and builds it, all of it
# or only the targets given after "--" (with what they need). The project's own builds treat warnings as
# errors (TXIO_WERROR); options given after DIR come later and may turn that off.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift
cmake -S "$top" -B "$dir" -DTXIO_WERROR=ON "${options[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$dir" -j"$(nproc)" --target "$@"
else
  cmake --build "$dir" -j"$(nproc)"
fi
