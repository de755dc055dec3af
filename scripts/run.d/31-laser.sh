# The laser source (MeasEmitter, application LASER) on the same optics as the loss meter. It
# starts without the optics and waits until the system process (until it is built: the
# stand-in started by 30-loss.sh) hands it the group KVX_410, for example with
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s laser
# which also makes the loss meter give the optics up.
if [ "${INSTR_SERIAL_PEER:-mcu}" = mcu ]; then
  start_program MeasEmitter
fi
