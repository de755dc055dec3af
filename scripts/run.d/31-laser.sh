# The laser source (MeasEmitter, application LASER) on the same optics as the loss meter. It
# starts without the optics and waits until the system process (until it is built: the
# stand-in started by 30-loss.sh) hands it the group KVX_410, for example with
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s laser
# which also makes the loss meter give the optics up.
# On the fiber bench both units run it (each configuration of the bench has the source tile);
# the partner's stays without the optics until its system process hands them over:
#   DBUS_SESSION_BUS_ADDRESS=$(cat "$INSTR_PARTNER_ROOT/var/run/bus-address") \
#     busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s laser
case "${INSTR_SERIAL_PEER:-mcu}" in
  mcu) start_program MeasEmitter ;;
  bench)
    /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_ROOT"
    start_program MeasEmitter
    if [ -s "$INSTR_PARTNER_ROOT/var/run/bus-address" ]; then
      /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_PARTNER_ROOT"
      start_partner_program MeasEmitter laser -
    fi ;;
esac
