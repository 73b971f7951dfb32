#!/usr/bin/env bash
# Times narrowtab on a large and a small generated report against the I/O
# floor of the same job, prints the ratios of the medians of each hyperfine
# run, and measures its peak resident memory on both reports. Builds
# narrowtab (Release) first. Nothing it writes is kept unless BENCH_DIR names
# a directory to work in.
#
#   bench/run.sh                 # 200 MB and 2 MB reports, 10 timed runs after 2 warm-ups
#   bench/run.sh --quick         # 20 MB and 2 MB reports, a few runs: under a minute
#   RUNS=5 LINES=500000 bench/run.sh
#
# Then the modern invocation in place on every shape of report, each run on a
# fresh unnarrowed copy beside the floor: one band of many rows, a separator
# after every row, many small tables with titles between them, a wide table
# (209 columns under a spanning heading), a band of rows as varied as a real
# ledger's (few repeat another's layout); each in CP866 with CR LF and in
# UTF-8 with LF, large and small; with its ratio to the floor and its peak
# resident memory.
#
# Environment: BUILD_DIR (default build-bench in the worktree), BENCH_DIR
# (default a fresh directory under ${TMPDIR:-/tmp}), LINES (body lines of the
# large report, default 1900000), SMALL_LINES (default 19000), RUNS
# (timed runs on the large report, default 10), SMALL_RUNS (on the small one,
# default 30), WARMUP (default 2), SEED (default 866), JOBS (parallel build
# jobs, default 8), MODERN (a second command line to time, see below).
set -euo pipefail

quick=false
if [ "${1:-}" = --quick ]; then
  quick=true
  : "${LINES:=190000}" "${RUNS:=3}" "${SMALL_RUNS:=3}" "${WARMUP:=1}"
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
lines="${LINES:-1900000}"
small_lines="${SMALL_LINES:-19000}"
runs="${RUNS:-10}"
# The small report's runs take milliseconds, where a sync's wait on a shared
# disk spreads widely: more of them.
small_runs="${SMALL_RUNS:-30}"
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
cmake --build "$build" --target narrowtab -j "${JOBS:-8}" >/dev/null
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
python3 "$root/bench/gen_report.py" large.txt --lines "$lines" --seed "$seed" &
large_pid=$!
python3 "$root/bench/gen_report.py" small.txt --lines "$small_lines" --seed "$seed"
wait "$large_pid"
size_mb() { python3 -c "import os,sys; print('%.1f' % (os.path.getsize(sys.argv[1]) / 1e6))" "$1"; }
echo "large.txt: $(size_mb large.txt) MB, $lines body lines; small.txt: $(size_mb small.txt) MB, $small_lines body lines"

# The same file-level job as narrowtab, with nothing computed: read the report
# once into a work copy and sync it, empty the report and copy the work copy
# back with a sync, erase the copy.
floor='dd if=report.txt of=work.txt bs=64K conv=fsync status=none && dd if=work.txt of=report.txt bs=64K conv=fsync status=none && rm work.txt'
# A one-pass column remover: drops filler bytes of six columns, about as many
# per line as narrowtab.
cut_cmd='cut --complement -b 17-18,34-37,47-48,62-65,79-82,96-99 report.txt > cut.txt'
# ---- the modern invocation ----
# The modern invocation in place, timed beside the original one on both
# reports, its ratio to the floor printed; MODERN gives another command line,
# MODERN= (empty) leaves it out.
modern="${MODERN-$exe -e cp866 report.txt}"

# Times narrowtab, the floor (and cut -b and the modern invocation where
# given) on a fresh copy of the report $1 before every run, with nothing
# dirty pending, $3 timed runs each; the results go to times-$2.json.
time_report() {
  local report="$1" tag="$2" n="$3"
  shift 3
  local prepare="cp $report report.txt && rm -f report11.txt work.txt cut.txt out.txt && sync"
  local cmds=(-n narrowtab "$exe report.txt" -n floor "$floor")
  [ -n "$modern" ] && cmds+=(-n modern "$modern")
  cmds+=("$@")
  echo "== time $report: $warmup warm-up and $n timed runs each"
  hyperfine --style basic --warmup "$warmup" --runs "$n" --prepare "$prepare" \
    --export-json "times-$tag.json" "${cmds[@]}"
}
time_report large.txt large "$runs" -n cut "$cut_cmd"
time_report small.txt small "$small_runs"

# Peak resident memory of one whole run on a fresh copy of each report.
peak_kib() {
  cp "$1" report.txt
  rm -f report11.txt
  /usr/bin/time -v "$exe" "${@:2}" report.txt 2>time.log
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' time.log
}
rss_small="$(peak_kib small.txt)"
rss_large="$(peak_kib large.txt)"
rss_modern_small="$(peak_kib small.txt -e cp866)"
rss_modern_large="$(peak_kib large.txt -e cp866)"

echo "== results (load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
python3 - "$rss_small" "$rss_large" "$rss_modern_small" "$rss_modern_large" <<'PY'
import json, sys
rss_small, rss_large, rss_modern_small, rss_modern_large = (int(v) for v in sys.argv[1:5])
targets = {"narrowtab": 1.2, "modern": 1.5}
for tag in ("large", "small"):
    results = json.load(open("times-%s.json" % tag))["results"]
    med = {r["command"]: r["median"] for r in results}
    cpu = {r["command"]: (r["user"], r["system"]) for r in results}
    print("%s report, median wall time: %s" % (tag, ", ".join("%s %.3f s" % (k, v) for k, v in med.items())))
    print("  narrowtab user / system CPU (mean): %.3f s / %.3f s" % cpu["narrowtab"])
    for cmd in ("narrowtab", "modern"):
        if cmd in med:
            ratio = med[cmd] / med["floor"]
            target = targets[cmd]
            print("  %s / floor: %.2f (target <= %.1f: %s)" % (cmd, ratio, target, "met" if ratio <= target else "MISSED"))
    if "cut" in med:
        print("  narrowtab / cut -b: %.2f" % (med["narrowtab"] / med["cut"]))
for name, kib, mib in (("small", rss_small, 4), ("large", rss_large, 4),
                       ("modern, small", rss_modern_small, 8), ("modern, large", rss_modern_large, 8)):
    print("peak RSS, %s report: %d KiB (%.2f MiB, target <= %d MiB: %s)"
          % (name, kib, kib / 1024, mib, "met" if kib <= mib * 1024 else "MISSED"))
PY

# ---- the modern invocation on every shape ----
echo "== the modern invocation in place on every shape, beside the floor"
shape_args=("band:" "separators:--separators" "tables:--tables 40" "wide:--wide" "varied:--varied")
# The four reports of a shape (CP866 and UTF-8, large and small), made side
# by side before any of them is timed: shape-NAME-TEXT-SIZE.txt.
make_shape() {
  local shape="$1" args="$2" pids=() encoding size n extra
  for encoding in cp866 utf8; do
    for size in large small; do
      n=$([ "$size" = large ] && echo "$lines" || echo "$small_lines")
      # Each shape about as many bytes as the band of as many lines.
      case "$shape" in separators | wide) n=$((n / 2)) ;; esac
      extra=$([ "$encoding" = utf8 ] && echo --utf8 || true)
      # shellcheck disable=SC2086
      python3 "$root/bench/gen_report.py" "shape-$shape-$encoding-$size.txt" --lines "$n" --seed "$seed" $args $extra &
      pids+=($!)
    done
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
}
# --quick makes every shape's reports at once (about 300 MB); a whole run one
# shape at a time, as they take up to 1 GB.
if $quick; then
  pids=()
  for entry in "${shape_args[@]}"; do
    make_shape "${entry%%:*}" "${entry#*:}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
fi
: >shapes.tsv
for entry in "${shape_args[@]}"; do
  shape="${entry%%:*}"
  args="${entry#*:}"
  $quick || make_shape "$shape" "$args"
  for encoding in cp866 utf8; do
    for size in large small; do
      made="shape-$shape-$encoding-$size.txt"
      count=$([ "$size" = large ] && echo "$runs" || echo "$small_runs")
      hyperfine --style none --warmup "$warmup" --runs "$count" \
        --prepare "cp $made report.txt && rm -f work.txt && sync" --export-json times-shape.json \
        -n modern "$exe -v report.txt" -n floor "$floor" >/dev/null 2>&1
      cp "$made" report.txt
      /usr/bin/time -v "$exe" -v report.txt 2>time.log >/dev/null
      kib="$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' time.log)"
      python3 - "$shape" "$encoding" "$size" "$(size_mb "$made")" "$kib" >>shapes.tsv <<'PY'
import json, sys
shape, encoding, size, mb, kib = sys.argv[1:6]
med = {r["command"]: r["median"] for r in json.load(open("times-shape.json"))["results"]}
print("\t".join([shape, encoding, size, mb, "%.3f" % med["modern"], "%.3f" % med["floor"],
                 "%.2f" % (med["modern"] / med["floor"]), "%.2f" % (int(kib) / 1024)]))
PY
    done
  done
  rm -f "shape-$shape-"*.txt
done
python3 - <<'PY'
rows = [line.rstrip("\n").split("\t") for line in open("shapes.tsv")]
print("%-11s %-6s %-6s %8s %9s %9s %13s %9s" % ("shape", "text", "size", "MB", "modern s", "floor s", "ratio (<=1.3)", "peak MiB"))
for shape, encoding, size, mb, modern, floor, ratio, mib in rows:
    met = "" if size == "small" else (" met" if float(ratio) <= 1.3 else " MISSED")
    print("%-11s %-6s %-6s %8s %9s %9s %9s%-4s %9s" % (shape, encoding, size, mb, modern, floor, ratio, met, mib))
PY
