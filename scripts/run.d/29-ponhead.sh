# The meters of the five-channel meter head (/dev/xgpon_drv of the simulated kernel drivers):
# MeasNg2Meter (application NGPON2), MeasNg2Dwdm (NGPON2DWDM) and MeasXgsMeter (XGPON), each with
# its calibration file and the factory threshold sets of the two NG-PON2 meters. They belong to
# the meter group of the PON meters (/SHRD_RSC "HW_METER"), which 30-pon.sh starts after them, so
# that the PON meter started last holds the group, until another meter's window becomes the
# visible application. Their GUIs (GuiNg2Meter, GuiXgsMeter, GuiNg2Dwdm) are started by the home
# screen.
for _app in ngpon2 ngpon2dwdm xgpon; do
  /usr/bin/python3 "$top/programs/MeasNg2Meter/sim/xgponhead.py" --root "$INSTR_ROOT" --app "$_app"
done
ponhead_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:"$1" 2>/dev/null | grep -q true
}
if [ -x "$build/bin/MeasSYSTEM" ] || [ -x "$build/bin/MeasLobby" ]; then
  for _i in $(seq 1 50); do ponhead_on_bus com.norv.wyx.app.system && break; sleep 0.1; done
fi
for _program in MeasNg2Meter:ngpon2 MeasNg2Dwdm:ngpon2dwdm MeasXgsMeter:xgpon; do
  if [ -x "$build/bin/${_program%%:*}" ]; then
    start_program "${_program%%:*}"
    # "Running" comes after the program's claim of the group, which must be in before the PON
    # meters claim it: on a loaded machine that takes a while.
    for _i in $(seq 1 600); do
      dbus-send --session --print-reply --dest="com.norv.wyx.app.${_program##*:}" /MEAS_APPL_OBJ \
        com.norv.wyx.MeasApplInterface.getMeasApplicationStatus 2>/dev/null | grep -q Running && break
      sleep 0.1
    done
  fi
done
# The last of them measures before the PON meters start, so that their start finds the machine
# quiet again.
if [ -x "$build/bin/MeasXgsMeter" ]; then
  for _i in $(seq 1 600); do
    dbus-send --session --print-reply --dest=com.norv.wyx.app.xgpon /MEAS_ACT \
      com.norv.wyx.MeasApplInterface.getValue 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
fi
