#!/usr/bin/env bash
# Times narrowtab on a large generated report against the I/O floor of the
# same job, and measures its peak resident memory on a small and a large
# report. Builds narrowtab (Release) first. Nothing it writes is kept unless
# BENCH_DIR names a directory to work in.
#
#   bench/run.sh                 # 200 MB report, 10 timed runs after 2 warm-ups
#   RUNS=5 LINES=500000 bench/run.sh
#
# Environment: BUILD_DIR (default build-bench in the worktree), BENCH_DIR
# (default a fresh directory under ${TMPDIR:-/tmp}), LINES (body lines of the
# large report, default 1900000), SMALL_LINES (default 19000), RUNS
# (default 10), WARMUP (default 2), SEED (default 866).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
lines="${LINES:-1900000}"
small_lines="${SMALL_LINES:-19000}"
runs="${RUNS:-10}"
warmup="${WARMUP:-2}"
seed="${SEED:-866}"

# The tools: hyperfine and GNU time, from Debian's packages.
need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

echo "== build (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target narrowtab -j "$(nproc)" >/dev/null
exe="$build/narrowtab"

if [ -n "${BENCH_DIR:-}" ]; then
  dir="$BENCH_DIR"
  mkdir -p "$dir"
else
  dir="$(mktemp -d "${TMPDIR:-/tmp}/narrowtab-bench.XXXXXX")"
  trap 'rm -rf "$dir"' EXIT
fi
cd "$dir"

echo "== machine"
echo "nproc: $(nproc); cpu: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo "bench directory: $(findmnt -n -T "$dir" -o SOURCE,FSTYPE,OPTIONS)"
echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== generate reports in $dir (seed $seed)"
python3 "$root/bench/gen_report.py" large.txt --lines "$lines" --seed "$seed"
python3 "$root/bench/gen_report.py" small.txt --lines "$small_lines" --seed "$seed"
size_mb() { python3 -c "import os,sys; print('%.1f' % (os.path.getsize(sys.argv[1]) / 1e6))" "$1"; }
echo "large.txt: $(size_mb large.txt) MB, $lines body lines; small.txt: $(size_mb small.txt) MB, $small_lines body lines"

# The same file-level job as narrowtab, with nothing computed: read the report
# once into a work copy and sync it, empty the report and copy the work copy
# back with a sync, erase the copy.
floor='dd if=report.txt of=work.txt bs=64K conv=fsync status=none && dd if=work.txt of=report.txt bs=64K conv=fsync status=none && rm work.txt'
# A one-pass column remover: drops filler bytes of six columns, about as many
# per line as narrowtab.
cut_cmd='cut --complement -b 17-18,34-37,47-48,62-65,79-82,96-99 report.txt > cut.txt'
# Each run starts from a fresh copy of the report, with nothing dirty pending.
prepare='cp large.txt report.txt && rm -f report11.txt work.txt cut.txt && sync'

echo "== time: $warmup warm-up and $runs timed runs each"
hyperfine --style basic --warmup "$warmup" --runs "$runs" --prepare "$prepare" \
  --export-json times.json \
  -n narrowtab "$exe report.txt" -n floor "$floor" -n cut "$cut_cmd"

# Peak resident memory of one whole run on a fresh copy of each report.
peak_kib() {
  cp "$1" report.txt
  rm -f report11.txt
  /usr/bin/time -v "$exe" report.txt 2>time.log
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' time.log
}
rss_small="$(peak_kib small.txt)"
rss_large="$(peak_kib large.txt)"

echo "== results"
python3 - "$rss_small" "$rss_large" <<'EOF'
import json, sys
med = {r["command"]: r["median"] for r in json.load(open("times.json"))["results"]}
rss_small, rss_large = (int(v) for v in sys.argv[1:3])
ratio = med["narrowtab"] / med["floor"]
print("median wall time: narrowtab %.3f s, floor %.3f s, cut -b %.3f s"
      % (med["narrowtab"], med["floor"], med["cut"]))
print("narrowtab / floor: %.2f (target <= 1.5: %s)" % (ratio, "met" if ratio <= 1.5 else "MISSED"))
print("narrowtab / cut -b: %.2f" % (med["narrowtab"] / med["cut"]))
limit = 4 * 1024
for name, kib in (("small", rss_small), ("large", rss_large)):
    print("peak RSS, %s report: %d KiB (%.2f MiB, target <= 4 MiB: %s)"
          % (name, kib, kib / 1024, "met" if kib <= limit else "MISSED"))
EOF
