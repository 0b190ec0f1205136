#!/usr/bin/env bash
# Sets up the machine, checks that the sources follow .clang-format, builds the library and runs the whole
# test suite three times: built as the project's developers build it (RelWithDebInfo), as users and packagers
# usually build it (Release, where the optimiser is most aggressive), and with AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks fail the run); then a fourth time in the in-process server configuration
# (Release). Between them the concurrency tests run in a small ThreadSanitizer build. Every build treats
# warnings as errors. This is what CI runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
jobs=$(nproc)

# The style check comes before the builds, so that a source that differs from .clang-format fails in seconds.
bash "$top/scripts/format.sh" --check

bash "$top/scripts/build.sh" "$top/build/relwithdebinfo" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$top/build/relwithdebinfo" && ctest --output-on-failure -j"$jobs")

# The concurrency tests under ThreadSanitizer: documents built and saved on several threads at once, and
# the platform's services called from several threads. Only the library and those tests are built.
tsan="$top/build/tsan"
cmake -S "$top" -B "$tsan" -DTXIO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTXIO_TSAN=ON \
  -DTXIO_BUILD_BENCH=OFF -DTXIO_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$tsan" -j"$jobs" --target writer_concurrent_saves_test platform_concurrent_services_test
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$tsan/tests/writer/writer_concurrent_saves_test"
"$tsan/tests/platform/win/platform_concurrent_services_test"
unset TSAN_OPTIONS

# The bounded fuzz runs build their targets with clang in a tree of their own, the same in every
# configuration: they run once, above; the replay of their corpora runs in every build.
bash "$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release
(cd "$top/build/release" && ctest --output-on-failure -j"$jobs" -LE fuzz)

bash "$top/scripts/build.sh" "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DTXIO_SANITIZE=ON -DTXIO_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build/sanitize" && ctest --output-on-failure -j"$jobs" -LE fuzz)

# The in-process server configuration: its earlier interfaces and File Information Block, its class
# factory and registration, and a host that activates it (ServerHost). Every test runs there, the readers
# and goldens too: antiword takes nFib 191 for a Word older than Word 6 and refuses the file on that alone,
# so in this configuration it reads a copy with nFib 192 (tests/interop/interop.h); the goldens are the
# standard files with the earlier FIB.
bash "$top/scripts/build.sh" "$top/build/inproc-server" -DCMAKE_BUILD_TYPE=Release -DTXIO_INPROC_SERVER=ON -DTXIO_BUILD_BENCH=OFF
(cd "$top/build/inproc-server" && ctest --output-on-failure -j"$jobs" -LE fuzz)
