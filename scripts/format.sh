#!/usr/bin/env bash
# format.sh [--check]: formats the project's C and C++ sources with clang-format 14 and the repository's
# .clang-format. With no argument every source is rewritten in place; with --check nothing changes, and the
# script lists the files that differ from the style and fails when there are any (CI runs it so).
# The sources are the tracked *.h, *.cpp, *.c and *.cc files: build trees are never tracked, and the
# fixtures and fuzz corpora under tests/ are data, kept byte for byte. The *.def X-macro lists are not C++.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: $0 [--check]" >&2
    exit 2
}
check=0
case $# in
    0) ;;
    1) [ "$1" = --check ] || usage; check=1 ;;
    *) usage ;;
esac

# Other versions lay the same options out differently, so only a version-14 binary is used: clang-format-14
# when it is installed, otherwise clang-format when it is version 14.
formatter=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1 && [[ $("$candidate" --version) =~ version\ 14\. ]]; then
        formatter=$candidate
        break
    fi
done
if [ -z "$formatter" ]; then
    echo "format.sh: clang-format 14 not found (Debian 12 package clang-format; scripts/setup.sh installs it)" >&2
    exit 2
fi

cd "$top"
sources() {
    git ls-files -z -- '*.h' '*.cpp' '*.c' '*.cc' \
        ':(exclude,glob)tests/**/fixtures/**' ':(exclude,glob)tests/**/corpus/**' \
        ':(exclude,glob)tests/**/corpora/**' ':(exclude,glob)tests/**/*_corpus/**'
}
# The list is read before any file is touched, so that a failure of git is not taken for an empty tree.
list=$(mktemp)
report=$(mktemp)
trap 'rm -f "$list" "$report"' EXIT
sources >"$list"
if [ ! -s "$list" ]; then
    echo "format.sh: no sources found under $top" >&2
    exit 2
fi

if [ "$check" -eq 0 ]; then
    xargs -0 -n 50 "$formatter" -i --style=file <"$list"
    exit 0
fi

status=0
xargs -0 -n 50 "$formatter" --dry-run --Werror --style=file <"$list" 2>"$report" || status=$?
differ=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$report" | sort -u)
if [ -n "$differ" ]; then
    echo "These files differ from .clang-format (bash scripts/format.sh rewrites them):" >&2
    sed 's/^/  /' <<<"$differ" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    # clang-format failed without naming a difference: a bad .clang-format or an unreadable file.
    head -n 20 "$report" >&2
    exit 1
fi
echo "format.sh: $(tr -cd '\0' <"$list" | wc -c) files follow .clang-format"
