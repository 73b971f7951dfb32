#!/usr/bin/env bash
# Fails when a file includes a header of a folder above its own. The folders,
# bottom up: platform/ (the operating system), io/ (files and lines), streams/
# (the modern invocation's reports as byte streams, and where results go), the
# passes of the two engines, app/ (command line and run sequences) on top.
# testing/ (test doubles and helpers) and fuzz/ may use everything; a test
# may use what its folder may, and testing/.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed() {
  case "$1" in
    platform) echo "platform" ;;
    io) echo "io platform" ;;
    streams) echo "streams io platform" ;;
    table) echo "table io platform" ;;
    rewrite) echo "rewrite table io platform" ;;
    text) echo "text streams io platform" ;;
    layout) echo "layout text streams io platform" ;;
    app) echo "app layout text streams rewrite table io platform" ;;
    testing | fuzz | bench) echo "*" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  folder=${file%%/*}
  ok=$(allowed "$folder")
  [ "$ok" = "*" ] && continue
  case "$file" in *_test.cc) ok="$ok testing" ;; esac
  while IFS= read -r line; do
    target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$line")
    [[ "$target" == */* ]] || continue
    top=${target%%/*}
    if ! grep -qw -- "$top" <<<"$ok"; then
      echo "$file: includes $target, above $folder/" >&2
      status=1
    fi
  done < <(grep -E '^#include "' "$file" || true)
done < <(git ls-files '*.h' '*.cc' '*.in')
[ "$status" -eq 0 ] && echo "includes point downwards"
exit "$status"
