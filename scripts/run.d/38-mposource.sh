# The MPO source and polarity programs on the MPO instrument (run with INSTR_SERIAL_PEER=mpomcu):
# the polarity source MeasMultiPolSource (MFSPOL), the plain MPO source MeasMultiSource
# (MPOSOURCE) and the polarity receiver MeasMultiPolMeter (MFRPOL). They start without the MPO
# optics; the system process hands the group MTV_410 to one of them:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s mfspol
#   busctl --user call com.norv.wyx.app.mfspol /SOUR_ENAB_LSR com.norv.wyx.MeasApplInterface setValue b true
if [ "${INSTR_SERIAL_PEER:-mcu}" = mpomcu ] && [ "${MPOMCUSIM_PDA12:-0}" != 1 ]; then
  /usr/bin/python3 "$top/platform/calibdata/seed_revo1mfr.py" "$INSTR_ROOT"
  /usr/bin/python3 "$top/platform/calibdata/seed_mposource.py" "$INSTR_ROOT"
  # the optics report themselves ready, as the instrument's start leaves them
  /usr/bin/python3 "$top/scripts/drvctl.py" --root "$INSTR_ROOT" mtv410_drv set word 3 >/dev/null || true
  # the source programs not on the receiver instrument, the polarity receiver not on the source one
  case "$mpo_side" in
    receiver) _programs="MeasMultiPolMeter" ;;
    source) _programs="MeasMultiPolSource MeasMultiSource" ;;
    *) _programs="MeasMultiPolSource MeasMultiSource MeasMultiPolMeter" ;;
  esac
  for _program in $_programs; do
    if [ -x "$build/bin/$_program" ]; then start_program "$_program"; fi
  done
fi
