#!/usr/bin/env bash
# Sets up the machine, builds the library and the sample host only (in the tree that scripts/test.sh
# builds first, so that its build goes on from there) and runs the sample host, which writes sample.doc
# (or the path given as the first argument).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" "$top/build/relwithdebinfo" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- sample_host
"$top/build/relwithdebinfo/examples/sample_host" "$@"
