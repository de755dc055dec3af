#!/usr/bin/python3
"""Kills a measuring program with SIGKILL at random moments of its stores and counts what the
kills leave: torn results (a result of several files with some of them), results that are both
in the project and still in the immediate area, results on disk that the system process's index
does not list (and entries of the index without their files), and leftovers of half-written files.

It runs on the simulated instrument of the run command (scripts/run-instrument.sh), started here
with a fresh root and the Tier 1 configuration, for three kinds of store:
  pon-store      the PON meter's ":STOR:WR" into the active project (three files)
  pon-immediate  the PON meter's ":STOR:IMM" (three files in /var/tmp) killed at a random moment,
                 then the rename of what it left into the project (not killed)
  pon-rename     the PON meter's ":STOR:IMM:REN" of a whole immediate result
  tier1-rename   the Tier 1 unit's (Local) ":STOR:IMM:REN" of a pair of immediate files
After every kill the program is started again (with the environment and folder it had) and the
storage is looked at once it runs.

  /usr/bin/python3 bench/kill_stores.py [--build DIR] [--checkout DIR] [--trials 30] [--seed 1]
                                        [--kinds pon-store,pon-immediate,tier1-rename]
--build: the build whose programs run (default ./build), --checkout: the checkout whose run
command and run.d are used (default this one). The moment of each kill is uniform between the
store's first file appearing (under its temporary name or its own; a rename: the command) and 1.3
times the shortest of three runs of the same store that are not killed, measured the same way.
"""

import argparse
import json
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

import dbus

IFACE = "com.norv.wyx.MeasApplInterface"


class Instrument:
    def __init__(self, checkout, build, work):
        self.work = work
        self.root = os.path.join(work, "root")
        self.log = open(os.path.join(work, "run.log"), "w")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("INSTR_ROOT", None)
        env.update({"INSTR_RUN_NO_BUILD": "1", "INSTR_RUN_ROOT": self.root, "INSTR_BUILD_DIR": build,
                    "QT_QPA_PLATFORM": "offscreen", "INSTR_CONFIG": "CONFIG_DORI1ZE_RETURNLOSS",
                    "DEVINFOD_PORT": str(free_port())})
        self.run = subprocess.Popen(["bash", os.path.join(checkout, "scripts/run-instrument.sh")], env=env,
                                    stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 180
        address = None
        while time.monotonic() < deadline and address is None:
            time.sleep(0.2)
            with open(os.path.join(work, "run.log")) as f:
                text = f.read()
            if "instrument: running" in text:
                address = re.search(r"^instrument: session bus  (.*)$", text, re.M).group(1)
        if address is None:
            raise RuntimeError("the run command did not start the instrument")
        self.bus = dbus.bus.BusConnection(address)
        self.children = []

    def call(self, app, path, method, *args, timeout=30):
        obj = self.bus.get_object("com.norv.wyx.app." + app, path, introspect=False)
        return getattr(dbus.Interface(obj, IFACE), method)(*args, timeout=timeout)

    def command(self, app, header, *params, wait=True):
        p = list(params) + [""] * (4 - len(params))
        obj = self.bus.get_object("com.norv.wyx.app." + app, "/MEAS_APPL_OBJ", introspect=False)
        method = dbus.Interface(obj, IFACE).executeRemoteCommand
        if not wait:
            method(header, *p, ignore_reply=True)
            return None
        return str(method(header, *p, timeout=60))

    def status(self, app):
        try:
            return str(self.call(app, "/MEAS_APPL_OBJ", "getMeasApplicationStatus", timeout=2))
        except dbus.DBusException:
            return ""

    def wait(self, predicate, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                if predicate():
                    return True
            except dbus.DBusException:
                pass
            time.sleep(0.05)
        return False

    def pid(self, app):
        bus = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        return int(dbus.Interface(bus, "org.freedesktop.DBus").GetConnectionUnixProcessID("com.norv.wyx.app." + app))

    def kill_and_restart(self, app):
        """Kills the program with SIGKILL and starts it again as it was started."""
        pid = self.pid(app)
        with open("/proc/%d/environ" % pid, "rb") as f:
            env = dict(item.split(b"=", 1) for item in f.read().split(b"\0") if b"=" in item)
        exe = os.readlink("/proc/%d/exe" % pid)
        cwd = os.readlink("/proc/%d/cwd" % pid)
        os.kill(pid, signal.SIGKILL)
        self.wait(lambda: not os.path.exists("/proc/%d" % pid) or open("/proc/%d/stat" % pid).read().split(") ")[1][0] == "Z", 10)
        self.wait(lambda: self.status(app) == "", 10)
        log = open(os.path.join(self.root, "var/log", os.path.basename(exe) + ".log"), "ab")
        child = subprocess.Popen([exe], env={k.decode(): v.decode(errors="replace") for k, v in env.items()}, cwd=cwd,
                                 stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.children.append(child)
        if not self.wait(lambda: self.status(app) == "Running", 60):
            raise RuntimeError(app + " did not come back")

    def index_lists(self, project, label, app_id):
        text = str(self.call("system", "/STOR_TEST_RSLT_INFO", "getStringValue", project, label))
        try:
            return app_id in json.loads(text).get("appIds", []) if text else False
        except ValueError:
            return False

    def stop(self):
        for child in self.children:
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except OSError:
                pass
        os.killpg(self.run.pid, signal.SIGTERM)
        self.run.wait(30)


def free_port():
    import socket
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def folder(inst, path):
    return os.path.join(inst.root, path.lstrip("/"))


def files(inst, path, prefix):
    d = folder(inst, path)
    return sorted(n for n in os.listdir(d) if n.startswith(prefix)) if os.path.isdir(d) else []


def leftovers(names):
    return [n for n in names if n.endswith(".part") or re.search(r"\.[A-Za-z0-9]{6}$", n) and not n.endswith(".pnm")
            and not n.endswith(".t1ngktv")]


class Tally:
    def __init__(self):
        self.trials = 0
        self.torn = 0          # a result with some of its files, in the project
        self.torn_immediate = 0  # the immediate area holding part of a result after the kill
        self.both = 0          # a result in the project and still in the immediate area
        self.unindexed = 0     # a whole result the index does not list
        self.phantom = 0       # an index entry without its files
        self.leftover = 0      # half-written files left beside the results
        self.whole = 0         # kills after which the result was in the project whole

    def row(self, kind):
        return ("| %s | %d | %d | %d | %d | %d | %d | %d | %d |"
                % (kind, self.trials, self.whole, self.torn, self.torn_immediate, self.both, self.unindexed,
                   self.phantom, self.leftover))


def check_project(inst, tally, project, label, count, app_id, immediate_prefix):
    here = [n for n in files(inst, "/norv/datafs/external/storage/" + project, label + ".")]
    results = [n for n in here if not n.endswith(".part") and not leftovers([n])]
    tally.leftover += len(here) - len(results)
    imm = [n for n in files(inst, "/var/tmp", immediate_prefix)]
    if results and len(results) != count:
        tally.torn += 1
    if len(results) == count:
        tally.whole += 1
    if results and imm:
        tally.both += 1
    # the index is built from the files a moment after the start
    time.sleep(0.3)
    listed = inst.wait(lambda: inst.index_lists(project, label, app_id), 5) if results else inst.index_lists(project, label, app_id)
    if results and not listed:
        tally.unindexed += 1
    if not results and listed:
        tally.phantom += 1
    return results


def first_trace(inst, watched, seconds=5):
    """Waits (polling without pause) until one of `watched` (folder, name prefix) holds a new entry
    (a new name, or a name made anew): the store's first file, under its temporary name or its own."""
    def entries(d, p):
        found = set()
        for name in files(inst, d, p):
            try:
                found.add((name, os.stat(os.path.join(folder(inst, d), name)).st_ino))
            except OSError:
                pass
        return found
    before = {(d, p): entries(d, p) for d, p in watched}
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for d, p in watched:
            if entries(d, p) - before[(d, p)]:
                return True
    return False


def store_window(inst, app, start, idle, watched):
    """The time from the store's first trace to its end, the shortest of three stores that are not
    killed."""
    runs = []
    for _ in range(3):
        start()
        first_trace(inst, watched)
        began = time.monotonic()
        inst.wait(idle, 30)
        runs.append(time.monotonic() - began)
    return min(runs)


def timed(action):
    start = time.monotonic()
    action()
    return time.monotonic() - start


def pon_store(inst, rng, trials, tally):
    app, project = "pon", "KP"
    idle = lambda: not bool(inst.call(app, "/STOR_WR_BUSY", "getValue"))
    ready = lambda: bool(inst.call(app, "/STOR_AVLB", "getValue")) and idle()
    inst.wait(ready, 30)
    # the first file of the store, under its temporary name or its own
    watched = lambda label: [("/norv/datafs/external/storage/" + project, label + ".")]
    window = store_window(inst, app, lambda: (inst.wait(ready, 30), inst.command(app, ":STOR:WR", project, "Free")),
                          idle, watched("Free"))
    for n in range(trials):
        inst.wait(ready, 30)
        label = "S%d" % n
        inst.command(app, ":STOR:WR", project, label, wait=False)
        first_trace(inst, watched(label))
        time.sleep(rng.uniform(0, 1.3 * window))
        inst.kill_and_restart(app)
        tally.trials += 1
        check_project(inst, tally, project, label, 3, "PON", "pon_imm.")
    return window


def shortest(runs, action):
    return min(timed(action) for _ in range(runs))


def pon_immediate(inst, rng, trials, tally):
    """The immediate store killed at a random moment; then the rename of what it left (not killed)."""
    app, project = "pon", "KP"
    idle = lambda: not bool(inst.call(app, "/STOR_WR_BUSY", "getValue"))
    ready = lambda: bool(inst.call(app, "/STOR_AVLB", "getValue")) and idle()
    inst.wait(ready, 30)
    watched = [("/var/tmp", "pon_imm.")]
    window = store_window(inst, app, lambda: (inst.wait(ready, 30), inst.command(app, ":STOR:IMM")), idle, watched)
    for n in range(trials):
        inst.wait(ready, 30)
        label = "I%d" % n
        # what an earlier trial left is removed by the store itself
        inst.command(app, ":STOR:IMM", wait=False)
        first_trace(inst, watched)
        time.sleep(rng.uniform(0, 1.3 * window))
        inst.kill_and_restart(app)
        inst.wait(ready, 30)
        imm = files(inst, "/var/tmp", "pon_imm.")
        tally.trials += 1
        if imm and len([f for f in imm if f.endswith(".pnm")]) != 3:
            tally.torn_immediate += 1
        if imm:
            inst.command(app, ":STOR:IMM:REN", project, label)
        check_project(inst, tally, project, label, 3, "PON", "pon_imm.")
    return window


def pon_rename(inst, rng, trials, tally):
    """A whole immediate result; its rename killed at a random moment."""
    app, project = "pon", "KP"
    idle = lambda: not bool(inst.call(app, "/STOR_WR_BUSY", "getValue"))
    ready = lambda: bool(inst.call(app, "/STOR_AVLB", "getValue")) and idle()
    store = lambda: (inst.wait(ready, 30), inst.command(app, ":STOR:IMM"), inst.wait(idle, 30))
    runs = []
    for k in range(3):
        store()
        runs.append(timed(lambda: inst.command(app, ":STOR:IMM:REN", project, "FreeRename%d" % k)))
    window = min(runs)
    for n in range(trials):
        store()
        label = "R%d" % n
        inst.command(app, ":STOR:IMM:REN", project, label, wait=False)
        time.sleep(rng.uniform(0, 1.3 * window))
        inst.kill_and_restart(app)
        tally.trials += 1
        check_project(inst, tally, project, label, 3, "PON", "pon_imm.")
    return window


TIER1_PAIR = ("APPNAME\ndori1ze\nVERSION\n1.00\nTIMESTAMP\n%s\nRESOURCES\n\"dori1ze_imm.00000%d.t1ngktv\"\nLABEL\n"
              "dori1ze_imm\nSERIALNUMBER\n24071\nCALIBRATED\n2024-01-01\n/LOC_IDN_INFO\nNorvatec\n/TEST_RSLT\n"
              "0,PASS,1,%s\n/STOR_NOTE\n\"\"\n/TEST_ID\n\nWLENSUFFIX\n%d\n/SENS_WLEN\n%d\n/DEV_TYPE\nLocal\n"
              "/POW_DB_LR_FIB1_WLEN\n1.25,1,%s\n")


def plant_pair(inst):
    stamp = time.strftime("%Y-%m-%dT%H:%M:%S")
    for n, wlen in ((1, 1310), (2, 1550)):
        with open(folder(inst, "/var/tmp/dori1ze_imm.00000%d.t1ngktv" % n), "w") as f:
            f.write(TIER1_PAIR % (stamp, n, stamp, n, wlen, stamp))


def tier1_rename(inst, rng, trials, tally):
    app, project = "dori1ze", "KP"
    local = lambda: int(inst.call(app, "/DEV_TYPE", "getValue")) == 0
    inst.call(app, "/DEV_TYPE", "setValue", dbus.Int32(0))
    inst.wait(local, 10)
    for name in files(inst, "/var/tmp", "dori1ze_imm."):
        os.remove(folder(inst, "/var/tmp/" + name))
    runs = []
    for k in range(3):
        plant_pair(inst)
        runs.append(timed(lambda: inst.command(app, ":STOR:IMM:REN", project, "FreePair%d" % k)))
    window = min(runs)
    for n in range(trials):
        label = "T%d" % n
        for name in files(inst, "/var/tmp", "dori1ze_imm."):
            os.remove(folder(inst, "/var/tmp/" + name))
        plant_pair(inst)
        # the role is set again after every start (it is what is measured elsewhere)
        if not local():
            inst.call(app, "/DEV_TYPE", "setValue", dbus.Int32(0))
            inst.wait(local, 10)
        inst.command(app, ":STOR:IMM:REN", project, label, wait=False)
        time.sleep(rng.uniform(0, 1.3 * window))
        inst.kill_and_restart(app)
        tally.trials += 1
        check_project(inst, tally, project, label, 2, "DORI1ZE", "dori1ze_imm.")
    return window


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "build"))
    parser.add_argument("--checkout", default=here)
    parser.add_argument("--trials", type=int, default=30)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--kinds", default="pon-store,pon-immediate,pon-rename,tier1-rename")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="kill-stores-")
    inst = Instrument(os.path.abspath(args.checkout), os.path.abspath(args.build), work)
    try:
        if not inst.wait(lambda: inst.status("system") == "Running", 60):
            raise RuntimeError("the system process is not running")
        inst.command("system", ":PROJ:CREA", "KP")
        inst.call("system", "/PROJ_NAME", "setValue", "KP")
        for app in ("pon", "dori1ze"):
            if not inst.wait(lambda: inst.status(app) == "Running", 60):
                raise RuntimeError(app + " is not running")
        print("| kind | kills | whole in the project | torn in the project | torn in the immediate area | "
              "in both places | not indexed | indexed without files | half-written files |")
        print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
        runs = {"pon-store": pon_store, "pon-immediate": pon_immediate, "pon-rename": pon_rename,
                "tier1-rename": tier1_rename}
        for kind in args.kinds.split(","):
            tally = Tally()
            window = runs[kind](inst, rng, args.trials, tally)
            print(tally.row(kind), " window:", window, flush=True)
    finally:
        inst.stop()
        print("work folder:", work)


if __name__ == "__main__":
    sys.exit(main())
