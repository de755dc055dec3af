#!/usr/bin/env bash
# The system tool stand-ins: the environment round trip through the boot-loader tool and the
# flash tools, the call log, and the factory's device-data file.
set -euo pipefail
. "$(dirname "$0")/../../../scripts/usage.sh" "" "$@"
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
# The clock: date --set and hwclock move the instrument's clock (an offset in the root and the
# RTC file), never the PC's; a time of day alone keeps the instrument's date.
pc_before="$(/usr/bin/date +%s)"
ahead=$(( (pc_before + 12 * 3600) % 86400 ))
set_to="$(/usr/bin/date -u -d "@$ahead" +%H:%M:%S)"
TZ=UTC "$tools/date" --set "$set_to" >/dev/null || fail "date --set"
shown="$(TZ=UTC "$tools/date" +%H:%M:%S)"
[ "$(( $(TZ=UTC /usr/bin/date -d "$shown" +%s) - $(TZ=UTC /usr/bin/date -d "$set_to" +%s) ))" -lt 5 ] || fail "clock shows $shown, not $set_to"
[ "$(( $(/usr/bin/date +%s) - pc_before ))" -lt 60 ] || fail "the PC's clock moved"
[ "$("$tools/date" -d 2020-01-01 +%F)" = 2020-01-01 ] || fail "a given date stays as it is"
TZ=UTC "$tools/date" --set "2024-02-29 10:00:00" >/dev/null || fail "date --set with a date"
[ "$(TZ=UTC "$tools/date" +%F)" = 2024-02-29 ] || fail "instrument's date"
"$tools/hwclock" --systohc
rtc="$(cat "$INSTR_ROOT/sys/class/rtc/rtc0/since_epoch")"
[ "$(( rtc - $(/usr/bin/date -u -d "2024-02-29 10:00:00" +%s) ))" -lt 5 ] || fail "RTC $rtc"
if err="$("$tools/date" --set "2024-02-30" 2>&1)"; then fail "invalid date accepted"; fi
case "$err" in date:*) ;; *) fail "date's message: $err" ;; esac
[ "$(TZ=UTC "$tools/date" +%F)" = 2024-02-29 ] || fail "a refused setting moved the clock"
grep -q '^date --set 2024-02-29 10:00:00$' "$INSTR_ROOT/var/log/systemtools.log" || fail "date recorded"
grep -q '^hwclock --systohc$' "$INSTR_ROOT/var/log/systemtools.log" || fail "hwclock recorded"
echo "PASS: system tool stand-ins"
