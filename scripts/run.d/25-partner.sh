# The partner unit of the fiber bench (INSTR_SERIAL_PEER=bench, see 05-hardware.sh): a second
# instrument with its own root ($INSTR_PARTNER_ROOT), private session bus, kernel drivers and
# system process, prepared and started as this unit's are. The bench serves its optics MCU and
# its end of the fiber link. Reach it with
#   DBUS_SESSION_BUS_ADDRESS=$(cat "$INSTR_PARTNER_ROOT/var/run/bus-address") busctl --user ...
# and steer the fiber with line commands on the stream socket "$INSTR_ROOT/var/run/fiberbench.sock",
# for example
#   python3 scripts/benchctl.py attenuation 1 1310 3.5
#
# The MPO Tier 1 instruments (INSTR_SERIAL_PEER=mpomcu) get one too: the receiver's
# (INSTR_CONFIG=CONFIG_REVO1MFR) the source-side unit (configuration CONFIG_REVO1MFS), the source
# side's the receiver unit (CONFIG_REVO1MFR); the MPO MCU simulator serves the partner's MPO MCU
# at the far end of its link model (05-hardware.sh); its programs start in 36-certmultipartner.sh.
#
# start_partner_program PROGRAM APPID GROUP starts PROGRAM on the partner unit and, as no home
# screen there announces the start, hands it the hardware GROUP once application APPID runs
# (GROUP "-": no hand-over; the partner's system process /SHRD_RSC hands it over later).
start_partner_program() {
  local program="$1" app="$2" group="$3"
  local own_root="$INSTR_ROOT" own_bus="$DBUS_SESSION_BUS_ADDRESS" own_logs="$logs"
  export INSTR_ROOT="$INSTR_PARTNER_ROOT"
  export DBUS_SESSION_BUS_ADDRESS="$(cat "$INSTR_PARTNER_ROOT/var/run/bus-address")"
  logs="$INSTR_ROOT/var/log"
  start_program "$program"
  if [ "$group" != - ]; then (
    for ((i=0; i<600; i++)); do
      status=$(busctl --user call "com.norv.wyx.app.$app" /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface \
                 getMeasApplicationStatus 2>/dev/null || true)
      case "$status" in *Running*) break ;; esac
      sleep 0.05
    done
    busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv \
      "$group" s "$app" >/dev/null 2>&1 || echo "instrument: could not hand the partner's $group to $program"
  ) & fi
  export INSTR_ROOT="$own_root"; export DBUS_SESSION_BUS_ADDRESS="$own_bus"; logs="$own_logs"
}
case "${INSTR_SERIAL_PEER:-mcu}/${INSTR_CONFIG:-}" in
  bench/*) _partner_config="${INSTR_CONFIG:-}" ;;
  mpomcu/CONFIG_REVO1MFR)
    if [ "${MPOMCUSIM_PDA12:-0}" != 1 ]; then _partner_config=CONFIG_REVO1MFS; else _partner_config=-; fi ;;
  mpomcu/CONFIG_REVO1MFS)
    if [ "${MPOMCUSIM_PDA12:-0}" != 1 ]; then _partner_config=CONFIG_REVO1MFR; else _partner_config=-; fi ;;
  *) _partner_config=- ;;
esac
if [ "$_partner_config" != - ]; then
  _own_root="$INSTR_ROOT"
  _own_bus="$DBUS_SESSION_BUS_ADDRESS"
  _own_logs="$logs"
  _own_config="${INSTR_CONFIG:-}"
  export INSTR_CONFIG="$_partner_config"
  export INSTR_ROOT="$INSTR_PARTNER_ROOT"
  logs="$INSTR_ROOT/var/log"
  _bus_out="$(mktemp)"
  INSTR_BUS_DIR="$TMPDIR/partner-bus" setsid "$top/scripts/bus-daemon.sh" --session --nofork --nopidfile --print-address=1 >"$_bus_out" 2>"$logs/dbus-daemon.log" &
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
  # Nobody presses the partner's keys: like every unit it goes to standby after its auto-off time
  # (/AUTO_OFF, 20 min by default; a link or a test is no key press), and this unit's references
  # and tests then fail until its power key wakes it.
  _key="python3 $(printf '%q' "$top/scripts/drvctl.py") --root $(printf '%q' "$INSTR_ROOT") input/event2 key 116"
  echo "instrument: the partner unit goes to standby after its auto-off time without a key press; its power key wakes it: $_key 1 && $_key 0"
  if [ "${INSTR_SERIAL_PEER:-mcu}" = bench ]; then
    # No home screen on the bench's partner reports the start complete, without which its meters
    # do not measure: told here once its system process runs.
    (
      for ((i=0; i<600; i++)); do
        status=$(busctl --user call com.norv.wyx.app.system /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface \
                   getMeasApplicationStatus 2>/dev/null || true)
        case "$status" in *Running*) break ;; esac
        sleep 0.05
      done
      busctl --user call com.norv.wyx.app.system /INST_STRT_CMPL com.norv.wyx.MeasApplInterface setValue b true \
        >/dev/null 2>&1 || echo "instrument: could not report the partner's start complete"
    ) &
  fi
  export INSTR_ROOT="$_own_root"
  export DBUS_SESSION_BUS_ADDRESS="$_own_bus"
  export INSTR_CONFIG="$_own_config"
  logs="$_own_logs"
fi
