#!/usr/bin/env bash
# Start-up of the whole simulated instrument to a usable home screen, as a user starts it:
#   bash bench/bench_instrument_startup.sh [RUNS] [INSTR_CONFIG]
# Each run starts scripts/run-instrument.sh (offscreen; setup and build are only checked), then
# polls the instrument's bus every 50 ms for
#   - "bus": the run command has printed its session bus (programs are being started),
#   - "home": the home screen has reported its GUI ready (/GUI_RDY_MAP holds SYSTEM), its tiles
#     can be chosen from then on,
#   - "complete": the system process's /INST_STRT_CMPL is true (the home screen stopped waiting
#     for the application GUIs),
# and prints the seconds from the command's start to each, one line per run. The instrument is
# stopped with SIGTERM after each run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
runs="${1:-3}"
config="${2:-CONFIG_KTV}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
ask() { # ask ADDRESS PATH METHOD [ARGS...]
  local address="$1" path="$2" method="$3"; shift 3
  DBUS_SESSION_BUS_ADDRESS="$address" dbus-send --session --print-reply --reply-timeout=2000 \
    --dest=com.norv.wyx.app.system "$path" "com.norv.wyx.MeasApplInterface.$method" "$@" 2>/dev/null || true
}

echo "config $config, $runs runs: seconds from the command to all programs started / home screen ready / start-up complete"
for ((run = 1; run <= runs; run++)); do
  log="$out/run$run.log"
  start=$(now)
  INSTR_CONFIG="$config" QT_QPA_PLATFORM=offscreen bash "$top/scripts/run-instrument.sh" >"$log" 2>&1 &
  pid=$!
  bus="" home="" complete="" address=""
  for ((i = 0; i < 2400; i++)); do   # at most 120 s
    if [ -z "$address" ]; then
      address=$(sed -n "s/^instrument: to reach the bus: export DBUS_SESSION_BUS_ADDRESS='\(.*\)'$/\1/p" "$log" | head -n 1)
      [ -z "$address" ] && address=$(sed -n 's/^instrument: session bus  //p' "$log" | head -n 1)
      [ -n "$address" ] && bus=$(elapsed "$start" "$(now)")
    fi
    if [ -n "$address" ]; then
      if [ -z "$home" ] && ask "$address" /GUI_RDY_MAP getAllKeys | grep -q '"SYSTEM"'; then
        home=$(elapsed "$start" "$(now)")
      fi
      if [ -z "$complete" ] && ask "$address" /INST_STRT_CMPL getValue | grep -q 'boolean true'; then
        complete=$(elapsed "$start" "$(now)")
        break
      fi
    fi
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "run $run: started ${bus:--} / home ${home:--} / complete ${complete:--}"
done
