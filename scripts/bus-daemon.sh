#!/usr/bin/env bash
# The message bus of a run or a test with its socket in a folder of its own ($INSTR_BUS_DIR)
# instead of /tmp, where the session configuration puts it (a killed bus leaves its socket
# there). dbus-run-session starts it as --dbus-daemon=<this script> with the daemon's usual
# arguments, and the run command starts it in place of dbus-daemon; every argument goes on to
# dbus-daemon. Without INSTR_BUS_DIR, or when the folder's path is too long for a socket's, the
# bus listens where the configuration says.
#   INSTR_BUS_DIR=build/test-home/bus scripts/bus-daemon.sh --session --nofork --print-address=1
set -eu
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,8s/^# \{0,1\}//p' "$0"
  exit 0
fi
value=0  # the previous argument takes a value
for arg in "$@"; do
  if [ "$value" = 1 ]; then value=0; continue; fi
  case "$arg" in
    --print-address|--print-pid|--config-file) value=1 ;;
    --session|--system|--nofork|--fork|--nopidfile|--print-address=*|--print-pid=*|--config-file=*|\
    --nosyslog|--syslog|--syslog-only|--introspect|--version) ;;
    *) echo "bus-daemon.sh: unknown argument '$arg' (see --help)" >&2; exit 2 ;;
  esac
done
dir="${INSTR_BUS_DIR:-}"
# A socket's path holds at most 107 bytes; the daemon adds "/dbus-" and ten characters.
if [ -z "$dir" ] || [ "${#dir}" -gt 90 ]; then
  exec dbus-daemon "$@"
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
# The folder as a bus address value: bytes other than these are written %XX.
address=""
LC_ALL=C
for ((i = 0; i < ${#dir}; i++)); do
  c="${dir:i:1}"
  case "$c" in
    [-0-9A-Za-z_/.]) address+="$c" ;;
    *) printf -v hex '%%%02X' "'$c"; address+="$hex" ;;
  esac
done
exec dbus-daemon --address="unix:dir=$address" "$@"
