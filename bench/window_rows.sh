#!/usr/bin/env bash
# The window with many leftovers: makes the demonstration Mac volume with ROWS leftover
# containers more (Full Disk Access granted, so no card stands before the results),
# times the search alone (`relikto-cli scan`), then the window on it (bench_window,
# the very window `relikto` shows) offscreen and under Xvfb, each run under
# /usr/bin/time -v; and the real `relikto` binary under Xvfb for its peak memory (it
# runs until its results are up, as bench_window measured, then is ended).
#
#   bench/window_rows.sh [ROWS] [RUNS]        (defaults: 50000 3; quick: 2000 1)
#
# BUILD names the build folder (build/default). Prints the load average before and after.
set -euo pipefail
build=${BUILD:-build/default}
rows=${1:-50000}
runs=${2:-3}
for tool in "$build/tests/relikto-sample-volume" "$build/cli/relikto-cli" "$build/bench/bench_window" "$build/app/relikto"; do
  [ -x "$tool" ] || { echo "window_rows: build $tool first" >&2; exit 2; }
done
command -v /usr/bin/time >/dev/null || { echo "window_rows: needs GNU time at /usr/bin/time" >&2; exit 2; }
build=$(cd "$build" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/relikto-window-rows.XXXXXX")
relikto_pid=""
cleanup() {
  [ -n "$relikto_pid" ] && kill "$relikto_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tests/relikto-sample-volume" "$work/volume" demo >/dev/null
home="$work/volume/Users/demo"
mkdir -p "$home/Library/Safari"
printf '<plist version="1.0"><dict/></plist>\n' >"$home/Library/Safari/Bookmarks.plist"
# Leftover containers named as usual, a few hundred vendors.
(cd "$home/Library/Containers" && seq 0 $((rows - 1)) | awk '{ printf "com.vendor%d.App%d\n", $1 % 397, $1 }' | xargs mkdir -p)

# The settings a person's first run leaves: the three folder grants.
fresh_config() {
  rm -rf "$work/config" && mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
    "$build/bench/bench_window" --root "$work/volume" --home /Users/demo --store-grants 2>/dev/null
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "rows: $rows leftover containers beside the demonstration volume's own"
peak() { sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\)/\1/p' "$1" | awk '{ printf "%.1f MB", $1 / 1024 }'; }
wall() { sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): \(.*\)/\1/p' "$1"; }

for run in $(seq "$runs"); do
  echo "--- run $run"
  /usr/bin/time -v -o "$work/scan.time" "$build/cli/relikto-cli" scan --root "$work/volume" --home /Users/demo \
    >/dev/null 2>"$work/scan.err" || true
  echo "relikto-cli scan alone: $(wall "$work/scan.time") wall, peak $(peak "$work/scan.time")"
  for display in offscreen xvfb; do
    fresh_config
    if [ "$display" = offscreen ]; then
      XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$work/window.time" \
        "$build/bench/bench_window" --root "$work/volume" --home /Users/demo >"$work/window.out" 2>"$work/window.err"
    else
      XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -v -o "$work/window.time" \
        "$build/bench/bench_window" --root "$work/volume" --home /Users/demo >"$work/window.out" 2>"$work/window.err"
    fi
    echo "bench_window, $display:"
    sed 's/^/  /' "$work/window.out"
    echo "  /usr/bin/time: $(wall "$work/window.time") wall, peak $(peak "$work/window.time")"
  done
done

# The real binary, as a person starts it, under Xvfb: left running until its results are
# up (the last bench_window run's time, doubled, plus 5 s), then ended; its peak memory.
onscreen=$(sed -n 's/^results on screen: *\([0-9.]*\) s.*/\1/p' "$work/window.out")
settle=$(awk -v t="${onscreen:-10}" 'BEGIN { printf "%.0f", t * 2 + 5 }')
fresh_config
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -v -o "$work/relikto.time" \
  "$build/app/relikto" --root "$work/volume" --home /Users/demo >"$work/relikto.log" 2>&1 &
launcher=$!
sleep "$settle"
relikto_pid=$(pgrep -n -x relikto -P "$(pgrep -n -P "$launcher" -x time || echo 0)" || true)
if [ -n "$relikto_pid" ]; then
  kill "$relikto_pid"
  wait "$launcher" 2>/dev/null || true
  relikto_pid=""
  echo "relikto under Xvfb, ended after $settle s: peak $(peak "$work/relikto.time")"
else
  echo "relikto under Xvfb: not found running after $settle s" >&2
  cat "$work/relikto.log" >&2
  wait "$launcher" 2>/dev/null || true
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
