# The broadband power meter with multi-wavelength mode (MeasPowerPlus, application BBPOWFULL) on
# the same optics as the loss meter, the laser source and the return-loss meter. It starts
# without the optics and measures once the system process hands it the group KVX_410:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s bbpowfull
#   busctl --user call com.norv.wyx.app.bbpowfull /POW_DBM_WLEN1 com.norv.wyx.MeasApplInterface getValue
# The simulated MCU lets a serial sequence light one laser at a time with MCUSIM_SERIAL_DWELL_MS
# (set before the run command).
# On the fiber bench both units run it, the partner's as the laser source's there (31-laser.sh).
if [ -x "$build/bin/MeasPowerPlus" ]; then
  case "${INSTR_SERIAL_PEER:-mcu}" in
    mcu) start_program MeasPowerPlus ;;
    bench)
      start_program MeasPowerPlus
      if [ -s "$INSTR_PARTNER_ROOT/var/run/bus-address" ]; then
        start_partner_program MeasPowerPlus bbpowfull -
      fi ;;
  esac
fi
