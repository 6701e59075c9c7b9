#!/usr/bin/env bash
# Whole-application CPU against `top -b -d 1`, side by side in one run.
#
# Runs the given Release build of the application offscreen, with the
# dashboard open in the sport theme (set in a settings file of its own, so
# nothing is clicked), beside `top -b -d 1`, and prints the CPU each used
# over the same SECONDS (60 by default) as a share of one core, and the
# ratio app / top. Start-up work is not counted: the measure begins once
# the application has settled (its first Codex read done), that is after
# two seconds running in which it used less than SETTLED_PERCENT (10) of a
# core each, or at most MAX_WARMUP seconds (60) after the start. Done twice: with an empty
# Codex folder, and with the 2,000-file Codex log tree the Codex benchmark
# generates (via CODEX_HOME).
#
# Usage: bench/app_cpu.sh <kestova-dunmere> <bench_monitoring_codex_quota_reader_bench>
set -euo pipefail
app=$(realpath "$1")
generator=$(realpath "$2")
seconds=${SECONDS_MEASURED:-60}
settled_percent=${SETTLED_PERCENT:-10}
max_warmup=${MAX_WARMUP:-60}
ticks=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/kd-app-cpu-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Waits until process $1 has used less than settled_percent of a core in
# each of two seconds running (or max_warmup seconds have passed, or it
# stopped); prints the seconds waited.
wait_until_settled() {
  local pid=$1 waited=0 quiet=0 before after
  before=$(cpu_ticks "$pid")
  while [ "$waited" -lt "$max_warmup" ] && [ "$quiet" -lt 2 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 1
    waited=$((waited + 1))
    after=$(cpu_ticks "$pid" 2>/dev/null || echo "$before")
    if [ $(((after - before) * 100)) -lt $((settled_percent * ticks)) ]; then quiet=$((quiet + 1)); else quiet=0; fi
    before=$after
  done
  echo "$waited"
}

measure() { # label codex_home
  local label=$1 codex_home=$2 root="$work/$1"
  mkdir -p "$root/home" "$root/config/kestova-dunmere" "$root/data" "$root/cache" "$root/runtime"
  chmod 700 "$root/runtime"
  printf '{"kestova.userDefaults": 1, "values": {"dashboardSportThemeEnabled": {"bool": true}}}\n' \
    > "$root/config/kestova-dunmere/user-defaults.json"
  env -i PATH="$PATH" HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
      XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" CODEX_HOME="$codex_home" \
      QT_QPA_PLATFORM=offscreen KESTOVA_SERVICE_BASE_URL=http://127.0.0.1:9 \
      "$app" >"$root/app.log" 2>&1 &
  local app_pid=$!
  pids+=("$app_pid")
  top -b -d 1 >/dev/null &
  local top_pid=$!
  pids+=("$top_pid")
  local settled
  settled=$(wait_until_settled "$app_pid")
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "the application stopped; its output:" >&2
    cat "$root/app.log" >&2
    exit 1
  fi
  local app0 top0 app1 top1
  app0=$(cpu_ticks "$app_pid"); top0=$(cpu_ticks "$top_pid")
  sleep "$seconds"
  app1=$(cpu_ticks "$app_pid"); top1=$(cpu_ticks "$top_pid")
  kill "$app_pid" "$top_pid"
  wait "$app_pid" "$top_pid" 2>/dev/null || true
  awk -v label="$label" -v settled="$settled" -v a=$((app1 - app0)) -v t=$((top1 - top0)) -v hz="$ticks" -v s="$seconds" 'BEGIN {
    app = 100 * a / hz / s; top = 100 * t / hz / s
    ratio = t > 0 ? sprintf("%.2f", a / t) : "n/a"
    printf "%-22s app %5.2f %% of a core   top -b -d 1 %5.2f %%   app/top %s   (%d s, settled after %s s)\n", label, app, top, ratio, s, settled
  }'
}

measure "no Codex logs" "$work/empty-codex"
"$generator" --write-tree="$work/codex" >/dev/null
measure "2,000-file Codex tree" "$work/codex"
