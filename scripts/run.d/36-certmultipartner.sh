# The source side of the MPO Tier 1 test (MeasCertMultiSrc) on the partner unit of the MPO Tier 1
# receiver's instrument (INSTR_SERIAL_PEER=mpomcu INSTR_CONFIG=CONFIG_REVO1MFR; the unit itself
# starts in 25-partner.sh). It gets the partner's MPO optics as soon as it runs; the receiver
# (MeasCertMulti) takes this unit's optics when the system process names it:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s revo1mfr
# The two find each other over the link model of the MPO MCU simulator (its line commands on
# "$INSTR_ROOT/var/run/mpomcusim.sock", docs/mpo.md); the partner's log is in
# $INSTR_PARTNER_ROOT/var/log and its bus address in $INSTR_PARTNER_ROOT/var/run/bus-address.
if [ "${INSTR_SERIAL_PEER:-mcu}/${INSTR_CONFIG:-}" = mpomcu/CONFIG_REVO1MFR ] && [ "${MPOMCUSIM_PDA12:-0}" != 1 ] &&
   [ -s "$INSTR_PARTNER_ROOT/var/run/bus-address" ]; then
  /usr/bin/python3 "$top/platform/calibdata/seed_mposource.py" "$INSTR_PARTNER_ROOT" multimode
  # the partner's optics report themselves ready
  /usr/bin/python3 "$top/scripts/drvctl.py" --root "$INSTR_PARTNER_ROOT" mtv410_drv set word 3 >/dev/null || true
  start_partner_program MeasCertMultiSrc revo1mfs MTV_410
fi
