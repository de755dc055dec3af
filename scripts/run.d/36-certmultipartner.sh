# The source side of the MPO Tier 1 test on the partner unit of the MPO Tier 1 receiver's
# instrument (INSTR_SERIAL_PEER=mpomcu INSTR_CONFIG=CONFIG_REVO1MFR; the unit itself starts in
# 25-partner.sh). MeasCertMultiSrc gets the partner's MPO optics at once, as no home screen
# there hands them over; the receiver takes this unit's optics when the system process names it:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s revo1mfr
# The two find each other over the link model of the MPO MCU simulator (its line commands on
# "$INSTR_ROOT/var/run/mpomcusim.sock", docs/mpo.md); the partner's log is in
# $INSTR_PARTNER_ROOT/var/log and its bus address in $INSTR_PARTNER_ROOT/var/run/bus-address.
if [ "${INSTR_SERIAL_PEER:-mcu}/${INSTR_CONFIG:-}" = mpomcu/CONFIG_REVO1MFR ] && [ "${MPOMCUSIM_PDA12:-0}" != 1 ] &&
   [ -s "$INSTR_PARTNER_ROOT/var/run/bus-address" ]; then
  /usr/bin/python3 "$top/platform/calibdata/seed_mposource.py" "$INSTR_PARTNER_ROOT" multimode
  # the partner's optics report themselves ready
  /usr/bin/python3 "$top/scripts/drvctl.py" --root "$INSTR_PARTNER_ROOT" mtv410_drv set word 3 >/dev/null || true
  _own_root="$INSTR_ROOT"; _own_bus="$DBUS_SESSION_BUS_ADDRESS"; _own_logs="$logs"
  export INSTR_ROOT="$INSTR_PARTNER_ROOT"
  export DBUS_SESSION_BUS_ADDRESS="$(cat "$INSTR_PARTNER_ROOT/var/run/bus-address")"
  logs="$INSTR_ROOT/var/log"
  start_program MeasCertMultiSrc
  (
    for ((i=0; i<600; i++)); do
      status=$(busctl --user call com.norv.wyx.app.revo1mfs /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface \
                 getMeasApplicationStatus 2>/dev/null || true)
      case "$status" in *Running*) break ;; esac
      sleep 0.05
    done
    busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv \
      MTV_410 s revo1mfs >/dev/null 2>&1 || echo "instrument: could not hand the partner's MPO optics to MeasCertMultiSrc"
  ) &
  export INSTR_ROOT="$_own_root"; export DBUS_SESSION_BUS_ADDRESS="$_own_bus"; logs="$_own_logs"
fi
