#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the benchmarks need. Safe to run again:
# it installs only what is missing. Needs root (or sudo).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config binutils python3 clang libclang-rt-14-dev
  # the style check (scripts/format.sh): clang-format 14
  clang-format
  # libraries
  libreoffice-dev zlib1g-dev libssl-dev libpugixml-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the tools that set and read the ACL and extended attributes of the files the tests replace
  acl attr
  # independent readers that the tests check output with
  libreoffice-writer-nogui libreoffice-calc-nogui python3-uno wv antiword python3-olefile python3-msoffcrypto-tool libgsf-bin
  libapache-poi-java default-jre-headless default-jdk-headless
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
