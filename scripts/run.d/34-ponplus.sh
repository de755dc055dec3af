# The PON extended meter MeasPonPlus (application PONEXTENDED) on an instrument with the PON
# extended head: its kernel driver /dev/kpv430_drv (kerneldrvsim) and its FPGA on ttymxc1, which
# only the FPGA peer plays (INSTR_SERIAL_PEER=fpga; 05-hardware.sh starts it with the head's
# model, an OLT sending its PON-ID every second; not when the line carries the PON emulator's
# FPGA, 35-ponsim.sh). First the head's calibration file; the program
# runs in the program folder, where its FPGA image lies.
if [ "${INSTR_SERIAL_PEER:-mcu}" = fpga ] && [ "${fpga_head:-ponextended}" = ponextended ] &&
   [ -x "$build/bin/MeasPonPlus" ]; then
  /usr/bin/python3 "$top/programs/MeasPonPlus/sim/ponplushead.py" --root "$INSTR_ROOT"
  ponplus_system_on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:com.norv.wyx.app.system 2>/dev/null | grep -q true
  }
  for _i in $(seq 1 50); do ponplus_system_on_bus && break; sleep 0.1; done
  if ! ponplus_system_on_bus; then
    start_program "$build/tests/systemstandin"
    for _i in $(seq 1 50); do ponplus_system_on_bus && break; sleep 0.1; done
  fi
  # The system stand-in has no home screen that reports the start complete: it is told here.
  if dbus-send --session --print-reply --dest=com.norv.wyx.app.system /STANDIN \
       com.norv.wyx.MeasApplInterface.calls >/dev/null 2>&1; then
    dbus-send --session --print-reply --dest=com.norv.wyx.app.system /INST_STRT_CMPL \
      com.norv.wyx.MeasApplInterface.setValue boolean:true >/dev/null 2>&1
  fi
  pushd "$build/bin" >/dev/null
  start_program "$build/bin/MeasPonPlus"
  popd >/dev/null
fi
