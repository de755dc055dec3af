# The system process (MeasSYSTEM) and the power-management stand-in it calls (pmgntsim). The
# root gets what a factory and the platform leave on a unit: the device-data file of the
# system process (identification, instrument and serial numbers, hardware version), the /sys
# files of LEDs, backlight, USB controller, GPIO lines, power state, RTC and the Ethernet
# address, and the input event nodes (served by kerneldrvsim). The shell tools it runs
# (boot-loader environment tool, flash_erase, nandwrite, reboot, fbgrab, ts_calibrate) are
# recording stand-ins: see $INSTR_ROOT/var/log/systemtools.log.
export PATH="$top/platform/systemtools:$PATH"
mkdir -p "$INSTR_ROOT/norv/calibfs" "$INSTR_ROOT/norv/datafs" "$INSTR_ROOT/etc"
# The two MPO Tier 1 units (receiver and source side) accept each other by their instrument
# numbers, each of which the home screen maps to its own configuration; the other configurations
# keep a number that maps to none, so that the configuration name picks the applications.
case "${INSTR_CONFIG:-}" in
  CONFIG_REVO1MFR) _identity=(number=4831/01) ;;
  CONFIG_REVO1MFS) _identity=(number=4831/14) ;;
  *) _identity=() ;;
esac
# Each unit its own serial number: the partner unit of a pair (25-partner.sh) another one.
if [ -n "${INSTR_PARTNER_ROOT:-}" ] && [ "$INSTR_ROOT" = "$INSTR_PARTNER_ROOT" ]; then
  _identity+=(serial=24072)
else
  _identity+=(serial=24071)
fi
# The hardware version of the optics head (INSTR_HW_VERSION, both units of a pair): "4820-7003-A1"
# plays the newer head with its second power meter; unset, a unit keeps the version its device
# data hold (the older head on a new root; a version set by service stays over a reboot).
if [ -n "${INSTR_HW_VERSION:-}" ]; then _identity+=("hwvariant=$INSTR_HW_VERSION"); fi
# The configuration name picks the applications of the home screen (INSTR_CONFIG, default the
# loss test set: LOSS, BBPOWFULL, LASER, RAZEDU). A file there already (a reboot, a root kept)
# keeps its other fields.
/usr/bin/python3 "$top/platform/systemtools/make-device-data.py" --keep "$INSTR_ROOT/norv/calibfs/ConfigFile_system.dat" \
  config="${INSTR_CONFIG:-CONFIG_KTV}" ${_identity[@]+"${_identity[@]}"}
for led in active-led charging-led low-bat-led power-led lcd-backlight; do
  mkdir -p "$INSTR_ROOT/sys/class/leds/$led"
  for f in brightness trigger delay_on delay_off; do : >"$INSTR_ROOT/sys/class/leds/$led/$f"; done
done
mkdir -p "$INSTR_ROOT/sys/bus/platform/devices/wyx-usb" "$INSTR_ROOT/sys/class/gpio" "$INSTR_ROOT/sys/power" \
         "$INSTR_ROOT/sys/class/rtc/rtc0" "$INSTR_ROOT/sys/class/net/eth0"
for f in mode host1_state host2_state host3_state; do : >"$INSTR_ROOT/sys/bus/platform/devices/wyx-usb/$f"; done
: >"$INSTR_ROOT/sys/class/gpio/export"
for n in 97 98 99; do mkdir -p "$INSTR_ROOT/sys/class/gpio/gpio$n"; : >"$INSTR_ROOT/sys/class/gpio/gpio$n/value"; done
: >"$INSTR_ROOT/sys/power/state"
: >"$INSTR_ROOT/sys/class/rtc/rtc0/wakealarm"
date +%s >"$INSTR_ROOT/sys/class/rtc/rtc0/since_epoch"
echo "00:1e:c0:00:00:01" >"$INSTR_ROOT/sys/class/net/eth0/address"
: >"$INSTR_ROOT/dev/mtd1"
start_program pmgntsim
# Its working directory (where the calibration-mode file lies) is inside the root.
cd "$INSTR_ROOT/var/tmp"
start_program MeasSYSTEM
cd "$top"
# MeasSYSTEM is up when its service answers "Running":
#   busctl --user call com.norv.wyx.app.system /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface getMeasApplicationStatus
