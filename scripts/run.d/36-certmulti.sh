# The MPO Tier 1 receiver (MeasCertMulti, application REVO1MFR) on the MPO instrument
# (INSTR_SERIAL_PEER=mpomcu). It initialises the MPO optics, gives them back and takes them when
# the system process hands it the group MTV_410:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s revo1mfr
#   busctl --user call com.norv.wyx.app.revo1mfr /MEAS_ACT com.norv.wyx.MeasApplInterface getValue
# Not on the source instrument (INSTR_CONFIG=CONFIG_REVO1MFS*), whose MPO optics and MCU port
# belong to the source side (36-certmultisrc.sh).
if [ "${INSTR_SERIAL_PEER:-mcu}" = mpomcu ] && [ "${MPOMCUSIM_PDA12:-0}" != 1 ] && [ "$mpo_side" != source ]; then
  /usr/bin/python3 "$top/platform/calibdata/seed_revo1mfr.py" "$INSTR_ROOT"
  # The factory cables and standard limits of the receiver's test configurations.
  mkdir -p "$INSTR_ROOT/norv/data/factorysettings/REVO1MFR"
  for _f in FiberCableList.txt StandardLimitsList.txt; do
    [ -f "$INSTR_ROOT/norv/data/factorysettings/REVO1MFR/$_f" ] ||
      cp "$top/platform/calibdata/revo1mfr/$_f" "$INSTR_ROOT/norv/data/factorysettings/REVO1MFR/"
  done
  start_program MeasCertMulti
fi
