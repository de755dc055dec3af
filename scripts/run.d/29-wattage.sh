# The broadband power meter MeasWattage (application BBPOW) on its head of the simulated kernel
# drivers (/dev/bbpow_drv), with its device-data file. It belongs to the meter group of the PON
# meters (/SHRD_RSC "HW_METER") and claims the group at its start, so it starts before 30-pon.sh:
# the PON meter started last holds the group until another meter's window becomes the visible
# application.
/usr/bin/python3 "$top/programs/MeasWattage/sim/bbpowhead.py" --root "$INSTR_ROOT"
if [ -x "$build/bin/MeasWattage" ]; then
  start_program MeasWattage
  # "Running" comes after the claim of the group, which must be in before the PON meters claim it.
  for _i in $(seq 1 600); do
    dbus-send --session --print-reply --dest=com.norv.wyx.app.bbpow /MEAS_APPL_OBJ \
      com.norv.wyx.MeasApplInterface.getMeasApplicationStatus 2>/dev/null | grep -q Running && break
    sleep 0.1
  done
fi
