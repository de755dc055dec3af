# The partner unit of an MPO Tier 1 instrument (INSTR_SERIAL_PEER=mpomcu; the unit itself starts
# in 25-partner.sh), joined to this one by the link model of the MPO MCU simulator (its line
# commands on "$INSTR_ROOT/var/run/mpomcusim.sock", docs/mpo.md); the partner's log is in
# $INSTR_PARTNER_ROOT/var/log and its bus address in $INSTR_PARTNER_ROOT/var/run/bus-address.
#
# The receiver's instrument (INSTR_CONFIG=CONFIG_REVO1MFR) has the source side (MeasCertMultiSrc)
# there. It gets the partner's MPO optics as soon as it runs; the receiver (MeasCertMulti) takes
# this unit's optics when the system process names it:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s revo1mfr
# The source side's instrument (INSTR_CONFIG=CONFIG_REVO1MFS) has the receiver (MeasCertMulti,
# which gets the partner's optics), the MPO power meter (MeasMultiPower, the meter that reads
# this unit's MPO source once the partner's system process hands it the optics:
#   DBUS_SESSION_BUS_ADDRESS=$(cat "$INSTR_PARTNER_ROOT/var/run/bus-address") \
#     busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s mpopow
# ) and the polarity receiver (MeasMultiPolMeter, which maps this unit's polarity source,
# MeasMultiPolSource, once each unit hands its optics over: mfspol here, mfrpol there) there.
if [ "${INSTR_SERIAL_PEER:-mcu}" = mpomcu ] && [ "${MPOMCUSIM_PDA12:-0}" != 1 ] &&
   [ -s "${INSTR_PARTNER_ROOT:-/nonexistent}/var/run/bus-address" ]; then
  case "${INSTR_CONFIG:-}" in
    CONFIG_REVO1MFR)
      /usr/bin/python3 "$top/platform/calibdata/seed_mposource.py" "$INSTR_PARTNER_ROOT" multimode
      # the partner's optics report themselves ready
      /usr/bin/python3 "$top/scripts/drvctl.py" --root "$INSTR_PARTNER_ROOT" mtv410_drv set word 3 >/dev/null || true
      start_partner_program MeasCertMultiSrc revo1mfs MTV_410 ;;
    CONFIG_REVO1MFS)
      /usr/bin/python3 "$top/platform/calibdata/seed_revo1mfr.py" "$INSTR_PARTNER_ROOT"
      mkdir -p "$INSTR_PARTNER_ROOT/norv/data/factorysettings/REVO1MFR"
      cp "$top/platform/calibdata/revo1mfr/FiberCableList.txt" "$top/platform/calibdata/revo1mfr/StandardLimitsList.txt" \
         "$INSTR_PARTNER_ROOT/norv/data/factorysettings/REVO1MFR/"
      # the partner's optics report themselves ready; its fiber-link laser at the stored output power
      /usr/bin/python3 "$top/scripts/drvctl.py" --root "$INSTR_PARTNER_ROOT" mtv410_drv set word 3 >/dev/null || true
      /usr/bin/python3 "$top/scripts/drvctl.py" --root "$INSTR_PARTNER_ROOT" mtv410_drv set pownv1 2048 >/dev/null || true
      _own_bus="$DBUS_SESSION_BUS_ADDRESS"
      export DBUS_SESSION_BUS_ADDRESS="$(cat "$INSTR_PARTNER_ROOT/var/run/bus-address")"
      mpo_adapter_from_hardware B
      export DBUS_SESSION_BUS_ADDRESS="$_own_bus"
      start_partner_program MeasCertMulti revo1mfr MTV_410
      if [ -x "$build/bin/MeasMultiPower" ]; then start_partner_program MeasMultiPower mpopow -; fi
      if [ -x "$build/bin/MeasMultiPolMeter" ]; then start_partner_program MeasMultiPolMeter mfrpol -; fi ;;
  esac
fi
