# The return-loss meter (MeasReflect, application RETURNLOSS) on the same optics as the loss meter
# and the laser source. It starts without the optics and measures once the system process hands
# it the group KVX_410:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s returnloss
#   busctl --user call com.norv.wyx.app.returnloss /SOUR_ENAB_LSR com.norv.wyx.MeasApplInterface setValue b true
#   busctl --user call com.norv.wyx.app.returnloss /POW_DB_WLEN1 com.norv.wyx.MeasApplInterface getValue
# The simulated MCU answers as a return-loss head with MCUSIM_RETURN_LOSS_HEAD=1 and the fiber
# end's reflectance in MCUSIM_REFLECTANCE_DB (set both before the run command). Its GUI
# (GuiReflect) is opened from the home screen's Return Loss tile, on a return-loss instrument
# (INSTR_CONFIG=CONFIG_KRV); choosing the tile hands it the optics.
# The Tier 1 instruments with return loss (CONFIG_DORI1ZE_RETURNLOSS and the like) have its tile
# too: on the fiber bench it runs on this unit when the configuration lists it (the bench's
# optics have no return-loss head: it reads the light that arrives from the partner).
case "${INSTR_SERIAL_PEER:-mcu}/${INSTR_CONFIG:-}" in
  mcu/*|bench/*RETURNLOSS*|bench/CONFIG_KRV*) start_program MeasReflect ;;
esac
