# The PON power meters: MeasPonCustom (application PONCUST) and MeasPonWatt (PON) share the PON
# head of the simulated kernel drivers (/dev/pon_drv). First the head's calibration files and the
# factory threshold sets of PONCUST; then, while no system process is on the bus, the system
# stand-in of the tests, which keeps the meter hardware group (/SHRD_RSC) and the visible
# application (/APP_ID_VSBL) the two programs hand the head over through.
/usr/bin/python3 "$top/programs/MeasPONCUST/sim/ponhead.py" --root "$INSTR_ROOT"
pon_system_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:com.norv.wyx.app.system 2>/dev/null | grep -q true
}
if [ -x "$build/bin/MeasSYSTEM" ] || [ -x "$build/bin/MeasLobby" ]; then
  for _i in $(seq 1 50); do pon_system_on_bus && break; sleep 0.1; done
fi
if ! pon_system_on_bus; then
  start_program "$build/tests/systemstandin"
  for _i in $(seq 1 50); do pon_system_on_bus && break; sleep 0.1; done
fi
start_program MeasPonCustom
# The one started last holds the head: PON, until PONCUST becomes the visible application.
for _i in $(seq 1 100); do
  dbus-send --session --print-reply --dest=com.norv.wyx.app.poncust /MEAS_APPL_OBJ \
    com.norv.wyx.MeasApplInterface.getMeasApplicationStatus 2>/dev/null | grep -q Running && break
  sleep 0.1
done
start_program MeasPonWatt
