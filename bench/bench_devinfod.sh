#!/usr/bin/env bash
# Times devinfod's GET /device.xml against nginx serving the same bytes as a static file, both on
# the loopback interface, with wrk, in one run. Installs what is missing (bash scripts/setup.sh
# --bench: wrk and nginx) and builds devinfod first; port 43500 must be free.
#
# Two fragment sets are timed: the simulated instrument's fragments (two XML files and one
# script, devinfod/sim) and the same without the script. For each set the bytes devinfod answers
# are stored as nginx's static file and compared with what nginx serves before anything is timed.
#
#   bash bench/bench_devinfod.sh            # 5 s per wrk run, 2 threads, 8 connections
#   BENCH_SECONDS=10 bash bench/bench_devinfod.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
seconds="${BENCH_SECONDS:-5}"
threads=2
connections=8
devinfod_url="http://127.0.0.1:43500/device.xml"
nginx_port=43501
nginx_url="http://127.0.0.1:$nginx_port/device.xml"

case "$seconds" in ''|*[!0-9]*) echo "bench: BENCH_SECONDS must be a whole number" >&2; exit 2;; esac
if [ "$seconds" -lt 1 ] || [ "$seconds" -gt 60 ]; then
  echo "bench: BENCH_SECONDS must lie between 1 and 60" >&2; exit 2
fi
bash "$top/scripts/setup.sh" --bench
bash "$top/scripts/build.sh" devinfod
program="$build/bin/devinfod"
if [ ! -x "$program" ]; then
  echo "bench: $program is missing; build first (bash scripts/build.sh)" >&2; exit 1
fi
nginx_bin="$(command -v nginx || true)"
[ -n "$nginx_bin" ] || [ ! -x /usr/sbin/nginx ] || nginx_bin=/usr/sbin/nginx
for tool in wrk curl cmp; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (bash scripts/setup.sh --bench)" >&2; exit 1; }
done
[ -n "$nginx_bin" ] || { echo "bench: nginx is missing (bash scripts/setup.sh --bench)" >&2; exit 1; }

work="$(mktemp -d /tmp/bench-devinfod-XXXXXX)"
devinfod_pid=""
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill -TERM "$nginx_pid" 2>/dev/null || true
  [ -n "$devinfod_pid" ] && kill -TERM "$devinfod_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# nginx's workers may run as another user: they must be able to read the static file.
chmod 755 "$work"
mkdir -p "$work/root/etc/vexdeviced.d" "$work/www" "$work/nginx-temp"
chmod 755 "$work/www"
fragments="$work/root/etc/vexdeviced.d"
# the identity fragment from the factory's device data, as the run command makes it
/usr/bin/python3 "$top/platform/systemtools/make-device-data.py" "$work/device.dat"
/usr/bin/python3 "$top/platform/systemtools/make-device-data.py" --description "$work/device.dat" "$fragments/instrument.xml"
cp "$top/devinfod/sim/options.xml" "$top/devinfod/sim/power.sh" "$fragments/"

# Waits until `url` answers; fails when the process `pid` ended first.
wait_for() {
  local url="$1" pid="$2" name="$3" i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || { echo "bench: $name ended at start" >&2; return 1; }
    curl -s -o /dev/null "$url" && return 0
    sleep 0.05
  done
  echo "bench: $name does not answer on $url" >&2
  return 1
}

INSTR_ROOT="$work/root" "$program" >"$work/devinfod.log" 2>"$work/devinfod.err" &
devinfod_pid=$!
if ! wait_for "http://127.0.0.1:43500/" "$devinfod_pid" devinfod; then
  cat "$work/devinfod.err" >&2
  exit 1
fi
sleep 0.2
if ! kill -0 "$devinfod_pid" 2>/dev/null; then
  echo "bench: port 43500 belongs to another process:" >&2
  cat "$work/devinfod.err" >&2
  exit 1
fi

cat >"$work/nginx.conf" <<CONF
daemon off;
master_process on;
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 256; }
http {
  types { text/xml xml; }
  default_type application/octet-stream;
  access_log off;
  sendfile on;
  client_body_temp_path $work/nginx-temp/body;
  proxy_temp_path $work/nginx-temp/proxy;
  fastcgi_temp_path $work/nginx-temp/fastcgi;
  uwsgi_temp_path $work/nginx-temp/uwsgi;
  scgi_temp_path $work/nginx-temp/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
  }
}
CONF
: >"$work/www/device.xml"
chmod 644 "$work/www/device.xml"
"$nginx_bin" -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf" >"$work/nginx.out" 2>&1 &
nginx_pid=$!
if ! wait_for "$nginx_url" "$nginx_pid" nginx; then
  cat "$work/nginx.out" "$work/nginx-error.log" >&2 2>/dev/null || true
  exit 1
fi

# Requests per second of one wrk run; refuses a run with errors or answers other than 200.
rate() {
  local url="$1" out
  out="$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 5s "$url")"
  if grep -q 'Non-2xx' <<<"$out"; then
    echo "bench: answers other than 200 from $url:" >&2; echo "$out" >&2; return 1
  fi
  if grep -q 'Socket errors' <<<"$out"; then
    echo "bench: note, socket errors on $url: $(grep 'Socket errors' <<<"$out")" >&2
  fi
  awk '/^Requests\/sec:/ { print $2 }' <<<"$out"
}

printf '%-34s %14s %14s %8s\n' "fragments" "devinfod req/s" "nginx req/s" "ratio"
run_set() {
  local label="$1" ours theirs
  curl -sf -o "$work/www/device.xml" "$devinfod_url"
  curl -sf -o "$work/again.xml" "$devinfod_url"
  curl -sf -o "$work/static.xml" "$nginx_url"
  if ! cmp -s "$work/www/device.xml" "$work/again.xml" || ! cmp -s "$work/www/device.xml" "$work/static.xml"; then
    echo "bench: devinfod and nginx do not serve the same bytes" >&2; return 1
  fi
  ours="$(rate "$devinfod_url")"
  theirs="$(rate "$nginx_url")"
  printf '%-34s %14s %14s %8s\n' "$label ($(wc -c <"$work/static.xml") bytes)" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (a > 0) printf "%.1f", b / a; else print "-" }')"
}
run_set "2 xml + 1 script"
rm "$fragments/power.sh"
run_set "2 xml"
echo "ratio: nginx requests per second / devinfod requests per second;" \
     "wrk -t$threads -c$connections -d${seconds}s, on $(nproc) cores"
