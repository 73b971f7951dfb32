#!/usr/bin/env bash
# Unpacks Debian's source of utf8proc (the source of the machine's own
# libutf8proc-dev) into DIR and prints the folder it made, for the Windows
# cross build, which compiles utf8proc from its sources. The source comes
# through apt-get source, from the archives the machine's apt already uses:
# their deb-src entries are derived here, in an apt state of its own, so the
# machine's configuration is not changed. dpkg-source checks the archive
# against the checksums of the signed Sources index.
set -euo pipefail
dir=${1:?usage: tools/fetch_utf8proc.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

found=$(find "$dir" -mindepth 2 -maxdepth 2 -name utf8proc.c -path "$dir/utf8proc-*" -print -quit)
if [ -n "$found" ]; then
  dirname "$found"
  exit 0
fi

state="$dir/apt"
rm -rf "$state"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d"
: >"$state/sources.list"
# One-line entries: deb becomes deb-src. deb822 entries: Types gains deb-src.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$state/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  sed 's/^Types:.*$/Types: deb-src/' "$sources" >"$state/sources.list.d/$(basename "$sources")"
done

apt_state=(-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/sources.list.d"
  -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_state[@]}" -qq update >&2
(cd "$dir" && apt-get "${apt_state[@]}" -qq source utf8proc >&2)
rm -rf "$state"

found=$(find "$dir" -mindepth 2 -maxdepth 2 -name utf8proc.c -path "$dir/utf8proc-*" -print -quit)
if [ -z "$found" ]; then
  echo "tools/fetch_utf8proc.sh: apt-get source utf8proc unpacked no utf8proc.c" >&2
  exit 1
fi
dirname "$found"
