#!/usr/bin/env bash
# Start-up of the system process beside a bare QtDBus program: time from exec until the
# service answers getMeasApplicationStatus with "Running", and the resident set size (VmRSS)
# once it runs. Each program is started RUNS times (default 5) on a private session bus with a
# fresh instrument root prepared as the run command does; the median and the range are printed.
#   bash bench/bench_meassystem_startup.sh [RUNS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
runs="${1:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The bare program, built here with the same Qt.
moc="$(command -v moc || echo /usr/lib/qt5/bin/moc)"
[ -x "$moc" ] || moc=/usr/lib/x86_64-linux-gnu/qt5/bin/moc
"$moc" "$top/bench/bare_qtdbus.cpp" -o "$work/bare_qtdbus.moc"
g++ -O2 -fPIC -std=c++17 -I"$work" "$top/bench/bare_qtdbus.cpp" -o "$work/bare_qtdbus" \
    $(pkg-config --cflags --libs Qt5DBus Qt5Core)

dbus-run-session -- /usr/bin/python3 - "$build" "$work" "$runs" "$top" <<'PY'
import os, statistics, subprocess, sys, time, shutil
build, work, runs, top = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

def status(service):
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=" + service, "/MEAS_APPL_OBJ",
                        "com.norv.wyx.MeasApplInterface.getMeasApplicationStatus"],
                       capture_output=True, text=True)
    return "Running" if 'string "Running"' in r.stdout else ""

def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

def prepare_root(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path + "/norv/calibfs")
    subprocess.run(["/usr/bin/python3", top + "/platform/systemtools/make-device-data.py",
                    path + "/norv/calibfs/ConfigFile_system.dat"], check=True)

def measure(program, service, use_root):
    times, sizes = [], []
    for _ in range(runs):
        env = dict(os.environ)
        if use_root:
            root = work + "/root"
            prepare_root(root)
            env["INSTR_ROOT"] = root
            env["PATH"] = top + "/platform/systemtools:" + env["PATH"]
        start = time.monotonic()
        p = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while status(service) != "Running":
            if p.poll() is not None:
                sys.exit(program + " ended early")
            time.sleep(0.002)
        times.append((time.monotonic() - start) * 1000)
        time.sleep(0.3)
        sizes.append(rss_kb(p.pid))
        p.terminate()
        p.wait()
    return times, sizes

for name, program, service, use_root in [
        ("bare QtDBus", work + "/bare_qtdbus", "com.norv.wyx.app.bare", False),
        ("MeasSYSTEM", build + "/bin/MeasSYSTEM", "com.norv.wyx.app.system", True)]:
    t, s = measure(program, service, use_root)
    print(f"{name:12s} exec->Running median {statistics.median(t):7.1f} ms (min {min(t):.1f}, max {max(t):.1f}); "
          f"RSS median {statistics.median(s)/1024:6.1f} MiB (min {min(s)/1024:.1f}, max {max(s)/1024:.1f})")
PY
