# The broadband power meter with multi-wavelength mode (MeasPowerPlus, application BBPOWFULL) on
# the same optics as the loss meter, the laser source and the return-loss meter. It starts
# without the optics and measures once the system process hands it the group KVX_410:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s bbpowfull
#   busctl --user call com.norv.wyx.app.bbpowfull /POW_DBM_WLEN1 com.norv.wyx.MeasApplInterface getValue
# The simulated MCU lets a serial sequence light one laser at a time with MCUSIM_SERIAL_DWELL_MS
# (set before the run command).
if [ "${INSTR_SERIAL_PEER:-mcu}" = mcu ] && [ -x "$build/bin/MeasPowerPlus" ]; then
  start_program MeasPowerPlus
fi
