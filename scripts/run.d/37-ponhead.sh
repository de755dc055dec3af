# The meters of the five-channel meter head (/dev/xgpon_drv of the simulated kernel drivers):
# MeasNg2Meter (application NGPON2), MeasNg2Dwdm (NGPON2DWDM) and MeasXgsMeter (XGPON), each with
# its calibration file and the factory threshold sets of the two NG-PON2 meters, then the GUIs
# GuiNg2Meter and GuiXgsMeter over them. They belong to the meter group of the PON meters of
# 30-pon.sh (/SHRD_RSC "HW_METER"): the one started last, XGPON, holds the group until another
# meter's window becomes the visible application.
for _app in ngpon2 ngpon2dwdm xgpon; do
  /usr/bin/python3 "$top/programs/MeasNg2Meter/sim/xgponhead.py" --root "$INSTR_ROOT" --app "$_app"
done
ponhead_running() {
  dbus-send --session --print-reply --dest="com.norv.wyx.app.$1" /MEAS_APPL_OBJ \
    com.norv.wyx.MeasApplInterface.getMeasApplicationStatus 2>/dev/null | grep -q Running
}
for _program in MeasNg2Meter:ngpon2 MeasNg2Dwdm:ngpon2dwdm MeasXgsMeter:xgpon; do
  if [ -x "$build/bin/${_program%%:*}" ]; then
    start_program "${_program%%:*}"
    for _i in $(seq 1 100); do ponhead_running "${_program##*:}" && break; sleep 0.1; done
  fi
done
# The GUIs load the head's driver as the PON customer GUI does (36-guiponcust.sh records it).
for _gui in GuiNg2Meter GuiXgsMeter; do
  if [ -x "$build/bin/$_gui" ]; then
    PATH="$INSTR_ROOT/var/tmp/guitools:$PATH" start_program "$_gui"
  fi
done
