#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds a small host against it twice: once with the flags
# from pkg-config, once through find_package(txioapi).
set -euo pipefail
build=$1
work=$2
# A sanitizer build of the libraries needs hosts built with the same runtime.
flags=""
case "${3:-OFF}" in ON|1|TRUE|true) flags="-fsanitize=address,undefined" ;; esac
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(find "$prefix" -name txioapi.pc -printf '%h\n' | head -n 1)
export PKG_CONFIG_PATH="$libdir"
# The pkg-config file was written for the configured prefix; point it at the scratch one.
sed -i "s|^prefix=.*|prefix=$prefix|" "$libdir/txioapi.pc"
g++ -std=c++17 -Wall -Wextra -Werror $flags "$here/host.cpp" -o "$work/host-pc" $(pkg-config --cflags --libs txioapi) \
    -Wl,-rpath,"$prefix/lib" -Wl,-rpath,"$libdir"
"$work/host-pc"
mkdir -p "$work/cmake-host"
cmake -S "$here" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-host" >/dev/null
"$work/cmake-host/host"
# The umbrella header alone, as C++.
echo '#include <txioapi/txioapi.h>' | g++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -x c++ -I"$prefix/include" -
echo "installed package ok"
