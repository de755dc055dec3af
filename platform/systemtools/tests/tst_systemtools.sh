#!/usr/bin/env bash
# The system tool stand-ins: the environment round trip through the boot-loader tool and the
# flash tools, the call log, and the factory's device-data file.
set -euo pipefail
tools="$(cd "$(dirname "$0")/.." && pwd)"
export INSTR_ROOT="$(mktemp -d)"
trap 'rm -rf "$INSTR_ROOT"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
part="$INSTR_ROOT/mtd1"; : >"$part"
"$tools/bareboxenv-target" -l "$INSTR_ROOT/env" "$part"
grep -q '^eth0.ethaddr=00:1E:C0:00:00:01$' "$INSTR_ROOT/env/config" || fail "fresh environment"
sed -i 's/00:1E:C0:00:00:01/00:1A:2B:3C:4D:5E/' "$INSTR_ROOT/env/config"
touch "$INSTR_ROOT/env/newenv"
"$tools/bareboxenv-target" -s "$INSTR_ROOT/env" "$INSTR_ROOT/env.img"
"$tools/flash_erase" "$part" 0 0
[ -s "$part" ] && fail "erase"
"$tools/nandwrite" -p "$part" "$INSTR_ROOT/env.img"
rm -rf "$INSTR_ROOT/env"
"$tools/bareboxenv-target" -l "$INSTR_ROOT/env" "$part"
grep -q '00:1A:2B:3C:4D:5E' "$INSTR_ROOT/env/config" || fail "round trip"
[ -f "$INSTR_ROOT/env/newenv" ] || fail "flag kept"
"$tools/reboot"
"$tools/fbgrab" -b 32 -w 320 -h 240 "$INSTR_ROOT/shot.png"
head -c 4 "$INSTR_ROOT/shot.png" | od -An -c | grep -q 'P   N   G' || fail "picture"
[ "$(wc -l <"$INSTR_ROOT/var/log/systemtools.log")" = 7 ] || fail "log lines"
grep -q '^nandwrite -p ' "$INSTR_ROOT/var/log/systemtools.log" || fail "log"
/usr/bin/python3 "$tools/make-device-data.py" "$INSTR_ROOT/dev.dat" serial=5678
[ "$(stat -c %s "$INSTR_ROOT/dev.dat")" = 754 ] || fail "device data size"
[ "$(head -c 8 "$INSTR_ROOT/dev.dat")" = NORV_WYX ] || fail "magic"
[ "$(dd if="$INSTR_ROOT/dev.dat" bs=1 skip=36 count=4 2>/dev/null)" = 5678 ] || fail "serial"
if /usr/bin/python3 "$tools/make-device-data.py" "$INSTR_ROOT/x.dat" colour=red 2>/dev/null; then fail "unknown key"; fi
# mount without arguments lists the unit's file systems that exist in the root, unrecorded.
[ -z "$("$tools/mount")" ] || fail "nothing mounted"
mkdir -p "$INSTR_ROOT/norv/calibfs" "$INSTR_ROOT/norv/datafs"
[ "$("$tools/mount" | cut -d' ' -f1 | tr '\n' ' ')" = "ubi1:calib ubi2:data " ] || fail "mount list"
[ "$(wc -l <"$INSTR_ROOT/var/log/systemtools.log")" = 7 ] || fail "mount list recorded"
echo "PASS: system tool stand-ins"
