#!/usr/bin/env bash
# Fails when libtxioapi.so exports a symbol that is not one of its entry points, or, in the in-process
# server configuration, lacks one of the server's four.
set -euo pipefail
lib=$1
inproc=${2:-OFF}
allowed="_txio_CreateFileWriter _txio_CreateDocument DllMain"
# The encryption entry points of txioapi/txio_crypt.h.
allowed="$allowed $(sed -n 's/^TXIO_EXPORT [^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' "$(dirname "$0")/../idl/txioapi/txio_crypt.h")"
server="DllGetClassObject DllCanUnloadNow DllRegisterServer DllUnregisterServer"
required=""
case "$inproc" in
  ON|1|TRUE|true) allowed="$allowed $server"; required=$server ;;
esac
exports=$(nm -D --defined-only "$lib" | awk '$2 ~ /[TtDdBbRrVvWwiu]/ {print $3}' | sed 's/@.*//' | sort -u)
bad=0
for r in $required; do
  grep -qx "$r" <<<"$exports" || { echo "missing export: $r"; bad=1; }
done
while read -r sym; do
  [ -n "$sym" ] || continue
  ok=0
  for a in $allowed; do [ "$sym" = "$a" ] && ok=1; done
  if [ $ok -eq 0 ]; then echo "unexpected export: $sym"; bad=1; fi
done <<<"$exports"
exit $bad
