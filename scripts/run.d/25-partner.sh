# The partner unit of the fiber bench (INSTR_SERIAL_PEER=bench, see 05-hardware.sh): a second
# instrument with its own root ($INSTR_PARTNER_ROOT), private session bus, kernel drivers and
# system process, prepared and started as this unit's are. The bench serves its optics MCU and
# its end of the fiber link. Reach it with
#   DBUS_SESSION_BUS_ADDRESS=$(cat "$INSTR_PARTNER_ROOT/var/run/bus-address") busctl --user ...
# and steer the fiber with line commands on "$INSTR_ROOT/var/run/fiberbench.sock", for example
#   /usr/bin/python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]);
#     s.send(b"attenuation 1 1310 3.5\n"); print(s.recv(200).decode())' "$INSTR_ROOT/var/run/fiberbench.sock"
if [ "${INSTR_SERIAL_PEER:-mcu}" = bench ]; then
  _own_root="$INSTR_ROOT"
  _own_bus="$DBUS_SESSION_BUS_ADDRESS"
  _own_logs="$logs"
  export INSTR_ROOT="$INSTR_PARTNER_ROOT"
  logs="$INSTR_ROOT/var/log"
  _bus_out="$(mktemp)"
  dbus-daemon --session --nofork --nopidfile --print-address=1 >"$_bus_out" 2>"$logs/dbus-daemon.log" &
  pids+=("$!"); names+=("dbus-daemon (partner)")
  for ((i=0; i<100; i++)); do [ -s "$_bus_out" ] && break; sleep 0.05; done
  export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$_bus_out")"
  rm -f "$_bus_out"
  mkdir -p "$INSTR_ROOT/var/run" "$INSTR_ROOT/norv/bin"
  echo "$DBUS_SESSION_BUS_ADDRESS" >"$INSTR_ROOT/var/run/bus-address"
  cp "$top/platform/flashtools/stm32flash" "$top/platform/flashtools/fpgaPSflash" "$INSTR_ROOT/norv/bin/"
  start_program kerneldrvsim
  for _i in $(seq 1 50); do [ -S "$INSTR_ROOT/var/run/kerneldrvsim.sock" ] && break; sleep 0.1; done
  # shellcheck source=/dev/null
  source "$top/scripts/run.d/20-system.sh"
  echo "instrument: partner unit root $INSTR_ROOT, session bus $DBUS_SESSION_BUS_ADDRESS"
  export INSTR_ROOT="$_own_root"
  export DBUS_SESSION_BUS_ADDRESS="$_own_bus"
  logs="$_own_logs"
fi
