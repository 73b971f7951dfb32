#!/usr/bin/env bash
# Fetches Debian's source of utf8proc 2.8.0 (the version of Debian's
# libutf8proc-dev) into DIR and unpacks it, for the Windows cross build,
# which compiles it from its sources. The archive is checked against its
# SHA-256 from Debian's Sources index.
set -euo pipefail
dir=${1:?usage: tools/fetch_utf8proc.sh DIR}
url=http://deb.debian.org/debian/pool/main/u/utf8proc/utf8proc_2.8.0.orig.tar.gz
sum=a0a60a79fe6f6d54e7d411facbfcc867a6e198608f2cd992490e46f04b1bcecc
mkdir -p "$dir"
if [ ! -f "$dir/utf8proc-2.8.0/utf8proc.c" ]; then
  curl -fsSL -o "$dir/utf8proc.tar.gz" "$url"
  echo "$sum  $dir/utf8proc.tar.gz" | sha256sum -c --quiet
  tar -xzf "$dir/utf8proc.tar.gz" -C "$dir"
fi
echo "$dir/utf8proc-2.8.0"
