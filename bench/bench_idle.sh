#!/usr/bin/env bash
# CPU of the idle instrument: the run command with the home screen shown and nothing measured.
#   bash bench/bench_idle.sh [SECONDS] [INSTR_CONFIG] [INSTR_SERIAL_PEER]
# With the peer "bench" (and a configuration of the fiber bench, CONFIG_DORI1ZE_RETURNLOSS) the
# partner unit and the fiber bench count too: they are descendants of the run command.
# Starts Xvfb on a free display and scripts/run-instrument.sh on it (INSTR_RUN_NO_BUILD=1: the
# build must be there; INSTR_BUILD_DIR picks another build, default build/) with a private
# instrument root and its own session bus, waits until the home screen has reported its GUI ready
# (/GUI_RDY_MAP holds SYSTEM) and start-up is complete (/INST_STRT_CMPL true), lets it settle
# (IDLE_SETTLE_S, default 15 s), then reads utime+stime (/proc/PID/stat) of every process of the
# run (the run command's descendants, Xvfb included) at the start and the end of SECONDS (default
# 60) and prints one line per process and the total, in % of one core. A process that starts
# within the window counts from zero; one that ends within it is listed as ended (its share lost).
# IDLE_KEEP=1 keeps the instrument running after the table (Ctrl-C stops it) to look at it with
# perf or strace; the export line to reach it is printed.
# IDLE_LINK=APP (an application id, lower case) measures the pair linked: the settling starts once
# APP's /INST_SYNC reads true (at most 3 min); with IDLE_LOCAL=1 this unit's APP is made the Local
# unit first (/DEV_TYPE 0), as a user does on its screen, since a Tier 1 unit starts as the Remote
# one.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
seconds="${1:-60}"
config="${2:-CONFIG_KTV}"
peer="${3:-mcu}"
settle="${IDLE_SETTLE_S:-15}"
work="$(mktemp -d)"
xpid="" rpid=""
cleanup() {
  [ -n "$rpid" ] && { kill -TERM "$rpid" 2>/dev/null || true; wait "$rpid" 2>/dev/null || true; }
  [ -n "$xpid" ] && { kill -TERM "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display and writes its number to the descriptor. Without its shared-memory
# images (-extension MIT-SHM) a frame goes to the server in the request that draws it: with them,
# Qt's xcb backing store waits for a round trip to the server before every frame that repaints
# what the last one flushed (the laser warning's blink: the GUI's thread, its X event thread and
# Xvfb woken once more per frame). What the screen shows is the same.
exec {dfd}<> <(:)
Xvfb -displayfd 1 -screen 0 320x240x24 -nolisten tcp -extension MIT-SHM >"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for ((i = 0; i < 200; i++)); do [ -s "$work/display" ] && break; read -r -t 0.05 -u "$dfd" _ || true; done
display=":$(head -n 1 "$work/display")"
[ "$display" = ":" ] && { echo "bench_idle: Xvfb did not start" >&2; exit 1; }

# The device description service on a free port: another instrument on this machine may hold 43500.
port="${DEVINFOD_PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}"
INSTR_RUN_NO_BUILD=1 INSTR_RUN_ROOT="$work/root" INSTR_CONFIG="$config" INSTR_SERIAL_PEER="$peer" \
  DISPLAY="$display" DEVINFOD_PORT="$port" \
  QT_QPA_PLATFORM=xcb bash "$top/scripts/run-instrument.sh" >"$work/run.log" 2>&1 &
rpid=$!

ask() { # ask PATH METHOD
  DBUS_SESSION_BUS_ADDRESS="$address" dbus-send --session --print-reply --reply-timeout=2000 \
    --dest=com.norv.wyx.app.system "$1" "com.norv.wyx.MeasApplInterface.$2" 2>/dev/null || true
}
address="" home=0
for ((i = 0; i < 1200; i++)); do   # at most about 2 min
  kill -0 "$rpid" 2>/dev/null || { echo "bench_idle: the run command ended:" >&2; tail -n 20 "$work/run.log" >&2; exit 1; }
  [ -z "$address" ] && address=$(sed -n 's/^instrument: session bus  //p' "$work/run.log" | head -n 1)
  if [ -n "$address" ]; then
    [ "$home" = 0 ] && ask /GUI_RDY_MAP getAllKeys | grep -q '"SYSTEM"' && home=1
    [ "$home" = 1 ] && ask /INST_STRT_CMPL getValue | grep -q 'boolean true' && break
  fi
  read -r -t 0.1 -u "$dfd" _ || true
done
[ "$home" = 1 ] || { echo "bench_idle: the home screen did not come up" >&2; exit 1; }
link="${IDLE_LINK:-}"
if [ -n "$link" ]; then
  app() { # app PATH METHOD [ARG]
    DBUS_SESSION_BUS_ADDRESS="$address" dbus-send --session --print-reply --reply-timeout=2000 \
      --dest="com.norv.wyx.app.$link" "$1" "com.norv.wyx.MeasApplInterface.$2" ${3:+"$3"} 2>/dev/null || true
  }
  linked=0
  for ((i = 0; i < 1800; i++)); do   # at most about 3 min
    [ "${IDLE_LOCAL:-0}" = 1 ] && ! app /DEV_TYPE getValue | grep -q 'int32 0' && app /DEV_TYPE setValue int32:0 >/dev/null
    app /INST_SYNC getValue | grep -q 'boolean true' && { linked=1; break; }
    read -r -t 0.1 -u "$dfd" _ || true
  done
  [ "$linked" = 1 ] || { echo "bench_idle: $link did not link with its partner" >&2; exit 1; }
fi
read -r -t "$settle" -u "$dfd" _ || true

# The processes of the run: Xvfb and every descendant of the run command.
members() {
  echo "$xpid"
  ps -e -o pid=,ppid= | awk -v root="$rpid" '
    { kids[$2] = kids[$2] " " $1 }
    END { n = 1; queue[1] = root
          for (i = 1; i <= n; i++) { m = split(kids[queue[i]], k, " ")
                                     for (j = 1; j <= m; j++) { queue[++n] = k[j]; print k[j] } } }'
}
sample() { # sample FILE: pid name ticks run-ns
  local pid name stat rest sched
  for pid in $(members); do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    sched=$(cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }')
    rest="${stat##*) }"
    name=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | head -n 1)
    name="${name##*/}"
    [ -n "$name" ] || continue
    # utime and stime: fields 14 and 15 of the line, 12 and 13 after the name's closing bracket;
    # schedstat's first field summed over the threads: the time they ran, in ns (a finer
    # cross-check; a thread that ended within the window takes its time with it)
    awk -v pid="$pid" -v name="$name" -v ns="${sched:-0}" '{ print pid, name, $12 + $13, ns }' <<<"$rest"
  done >"$1"
}
sample "$work/before"
t0="${EPOCHREALTIME}"
read -r -t "$seconds" -u "$dfd" _ || true
sample "$work/after"
t1="${EPOCHREALTIME}"

echo "bench_idle: $config on $peer${link:+, $link linked}, $(wc -l <"$work/after") processes, $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s, % of one core"
printf '%-22s %7s %9s %9s\n' process pid utime+stime schedstat
awk -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v totals="$work/totals" '
  FNR == NR { before[$1] = $3; bns[$1] = $4; bname[$1] = $2; next }
  { pids[$1] = 1; name[$1] = $2
    use[$1] = $3 - (($1 in before) ? before[$1] : 0); ns[$1] = $4 - (($1 in bns) ? bns[$1] : 0) }
  END {
    secs = t1 - t0; total = 0; tns = 0
    for (p in use) { pct = 100 * use[p] / hz / secs; total += pct
                     run = ns[p] / 1e7 / secs; tns += run
                     printf "%-22s %7d %9.2f %9.2f\n", name[p], p, pct, run }
    for (p in before) if (!(p in pids)) printf "%-22s %7d     ended\n", bname[p], p
    printf "%-22s %7s %9.2f %9.2f\n", "total", "", total, tns > totals
  }' "$work/before" "$work/after" | sort -k3,3nr -s
cat "$work/totals"

if [ "${IDLE_KEEP:-0}" = 1 ]; then
  echo "bench_idle: running on DISPLAY=$display; export DBUS_SESSION_BUS_ADDRESS='$address' INSTR_ROOT='$work/root'"
  echo "bench_idle: Ctrl-C stops it"
  wait "$rpid" || true
fi
