#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures and builds the project into DIR. The project's own builds
# treat warnings as errors (TXIO_WERROR); options given after DIR come later and may turn that off.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$top" -B "$dir" -DTXIO_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
