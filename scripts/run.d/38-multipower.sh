# The per-fiber MPO power meter (MeasMultiPower, application MPOPOW) on an instrument whose serial
# line carries the MPO MCU: run the instrument with INSTR_SERIAL_PEER=mpomcu (the receiver's factory
# data and the ready optics come from 38-mposource.sh). The meter measures once the system process
# gives it the MPO hardware:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s mpopow
# and light reaches its 12 fibers through the MCU simulator's controls (docs/mpo.md), for example
#   /usr/bin/python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]);
#     s.send(b"far 1300 -20 -21 -22 -23 -24 -25 -26 -27 -28 -29 -30 -31\n"); print(s.recv(200).decode())' \
#     "$INSTR_ROOT/var/run/mpomcusim.sock"
#   busctl --user call com.norv.wyx.app.mpopow /POW_DBM_WLEN1 com.norv.wyx.MeasApplInterface getValues
if [ "${INSTR_SERIAL_PEER:-mcu}" = mpomcu ] && [ "${MPOMCUSIM_PDA12:-0}" != 1 ] && [ "$mpo_side" != source ] &&
   [ -x "$build/bin/MeasMultiPower" ]; then
  start_program MeasMultiPower
  mpo_adapter_from_hardware
fi
