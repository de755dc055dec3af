#!/usr/bin/env bash
# Start-up of the system process and of a measurement program (the example program) beside a
# bare QtDBus program, for one or more builds at once: time from exec until the service answers
# getMeasApplicationStatus with "Running", and VmRSS 300 ms later; also the main thread's CPU time,
# the time it waited on other threads or processes, and how often it waited. The builds and the
# bare program are started in turn, run after run, so a change of load hits all of them alike.
#   bash bench/bench_measprogram_startup.sh [RUNS] [LABEL=DIR ...]
# DIR holds bin/, tests/ and lib/ of a build (default: current=build). The measurement program runs
# with a system process of the first build beside it (started once, on the same private bus and
# instrument root); the system process itself is timed alone.
# The time is taken by startup_probe (bench/startup_probe.cpp): connected to the bus before the
# program starts, it polls over that one connection. INSTR_BENCH_POLL=dbus-send polls with a
# dbus-send process every 2 ms instead (the first method; its own process starts weigh on a
# loaded machine). INSTR_BENCH_SYSTEM=0 times the measurement program only.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
runs="${1:-7}"
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("current=${INSTR_BUILD_DIR:-$top/build}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

moc="$(command -v moc || echo /usr/lib/qt5/bin/moc)"
[ -x "$moc" ] || moc=/usr/lib/x86_64-linux-gnu/qt5/bin/moc
"$moc" "$top/bench/bare_qtdbus.cpp" -o "$work/bare_qtdbus.moc"
g++ -O2 -fPIC -std=c++17 -I"$work" "$top/bench/bare_qtdbus.cpp" -o "$work/bare_qtdbus" \
    $(pkg-config --cflags --libs Qt5DBus Qt5Core)
g++ -O2 -fPIC -std=c++17 "$top/bench/startup_probe.cpp" -o "$work/startup_probe" \
    $(pkg-config --cflags --libs Qt5DBus Qt5Core)

dbus-run-session -- /usr/bin/python3 - "$work" "$runs" "$top" "${builds[@]}" <<'PY'
import os, statistics, subprocess, sys, time, shutil
work, runs, top = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# INSTR_BENCH_POLL=dbus-send: the first method (a dbus-send process every 2 ms), for comparison.
probe = os.environ.get("INSTR_BENCH_POLL", "probe") != "dbus-send"
builds = [b.split("=", 1) for b in sys.argv[4:]]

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

def environment(build, root):
    env = dict(os.environ)
    if build:
        env["LD_LIBRARY_PATH"] = build + "/lib"
    if root:
        env["INSTR_ROOT"] = root
        env["PATH"] = top + "/platform/systemtools:" + env["PATH"]
    return env

def start(program, service, env):
    t0 = time.monotonic()
    p = subprocess.Popen(program, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while status(service) != "Running":
        if p.poll() is not None:
            sys.exit(program[0] + " ended early")
        time.sleep(0.002)
    return p, (time.monotonic() - t0) * 1000

class Detached:
    """A program started by startup_probe (not a child of this script)."""
    def __init__(self, pid):
        self.pid = pid
    def terminate(self):
        try:
            os.kill(self.pid, 15)
        except ProcessLookupError:
            pass
    def wait(self):
        # Gone, or a zombie that whoever inherited it has not reaped yet.
        while True:
            try:
                with open(f"/proc/{self.pid}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        return
            except FileNotFoundError:
                return
            time.sleep(0.01)

def probe_start(program, service, env):
    # The probe connects to the bus before it starts the program and polls over that one
    # connection, so no process start per poll falls into the measured time.
    out = subprocess.run([work + "/startup_probe", service] + program, env=env, capture_output=True,
                         text=True).stdout.split()
    if len(out) != 2 or float(out[1]) < 0:
        sys.exit(program[0] + " did not reach Running")
    return Detached(int(out[0])), float(out[1])

def main_thread(pid):
    """CPU and run-queue milliseconds and voluntary context switches (times it waited) of the
    main thread so far."""
    try:
        cpu, runq, _ = open(f"/proc/{pid}/schedstat").read().split()
        waits = next(int(line.split()[1]) for line in open(f"/proc/{pid}/status")
                     if line.startswith("voluntary_ctxt_switches"))
        return int(cpu) / 1e6, int(runq) / 1e6, waits
    except (OSError, StopIteration, ValueError):
        return 0.0, 0.0, 0

main_stats = {}

def once(program, service, env, fresh_root=None):
    if fresh_root:
        prepare_root(fresh_root)
    p, ms = (probe_start if probe else start)(program, service, env)
    # Taken at once: the wall time splits into the main thread's CPU, its wait for a CPU and the
    # rest, in which it waited for another thread or process (bus calls, the bus thread).
    cpu, runq, waits = main_thread(p.pid)
    main_stats.setdefault(program[0], []).append((cpu, ms - cpu - runq, waits))
    time.sleep(0.3)
    kb = rss_kb(p.pid)
    p.terminate()
    p.wait()
    return ms, kb

def report(title, rows, programs):
    bare_t = statistics.median(rows[0][1])
    print(title)
    for (name, t, s), program in zip(rows, programs):
        m = statistics.median(t)
        print(f"  {name:28s} exec->Running median {m:7.1f} ms (min {min(t):.1f}, max {max(t):.1f}) "
              f"x{m / bare_t:4.2f} of bare; RSS median {statistics.median(s)/1024:5.1f} MiB")
        if t is not rows[0][1]:
            # Starts of one round follow each other, so the difference within a round is what a
            # change of load disturbs least.
            d = statistics.median(a - b for a, b in zip(t, rows[0][1]))
            line = f"  {'':28s} per round: {d:+6.1f} ms against bare"
            if len(rows) > 2 and t is not rows[1][1]:
                line += f", {statistics.median(a - b for a, b in zip(t, rows[1][1])):+6.1f} ms against {rows[1][0]}"
            print(line + " (medians of the differences)")
        stats = main_stats.pop(program, [])
        if stats:
            cpu, blocked, waits = (statistics.median(x[i] for x in stats) for i in range(3))
            print(f"  {'':28s} main thread: CPU {cpu:6.1f} ms, waiting on others {blocked:6.1f} ms, "
                  f"{waits:.0f} waits (medians)")

bare = [work + "/bare_qtdbus"]
root = work + "/root"

# The system process alone (INSTR_BENCH_SYSTEM=0 leaves this phase out).
rows = [["bare QtDBus", [], []]] + [[f"MeasSYSTEM ({label})", [], []] for label, _ in builds]
system_phase = os.environ.get("INSTR_BENCH_SYSTEM", "1") != "0"
for _ in range(runs if system_phase else 0):
    ms, kb = once(bare, "com.norv.wyx.app.bare", environment(None, None))
    rows[0][1].append(ms); rows[0][2].append(kb)
    for i, (label, d) in enumerate(builds):
        ms, kb = once([d + "/bin/MeasSYSTEM"], "com.norv.wyx.app.system", environment(d, root), root)
        rows[i + 1][1].append(ms); rows[i + 1][2].append(kb)
if system_phase:
    report(f"system process, {runs} starts each", rows, bare + [d + "/bin/MeasSYSTEM" for _, d in builds])

# The example measurement program beside a running system process.
prepare_root(root)
system, _ = start([builds[0][1] + "/bin/MeasSYSTEM"], "com.norv.wyx.app.system", environment(builds[0][1], root))
try:
    rows = [["bare QtDBus", [], []]] + [[f"examplemeas ({label})", [], []] for label, _ in builds]
    for _ in range(runs):
        ms, kb = once(bare, "com.norv.wyx.app.bare", environment(None, None))
        rows[0][1].append(ms); rows[0][2].append(kb)
        for i, (label, d) in enumerate(builds):
            ms, kb = once([d + "/tests/examplemeas"], "com.norv.wyx.app.exmp", environment(d, root))
            rows[i + 1][1].append(ms); rows[i + 1][2].append(kb)
    report(f"example measurement program (system process running), {runs} starts each", rows,
           bare + [d + "/tests/examplemeas" for _, d in builds])
finally:
    system.terminate()
    system.wait()
PY
