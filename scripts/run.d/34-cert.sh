# The first-generation Tier 1 process (MeasCert, application REVO1) on the optics of the
# power-meter and source platform (group KVX_410), on instruments whose configuration has the
# first-generation Tier 1 test (INSTR_CONFIG=CONFIG_REVO1, CONFIG_REVO1_ZOV, CONFIG_REVO1_LOSS,
# CONFIG_REVO1_LOSS_ZOV).
# It starts with the optics parked and takes them when the system process hands it the group:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s revo1
#   busctl --user call com.norv.wyx.app.revo1 /REVO1_OBJECT com.norv.wyx.MeasApplInterface getGeneralInfo
# With INSTR_SERIAL_PEER=bench both units of the fiber bench run it, so that the test has its
# partner (the partner's log is in $INSTR_PARTNER_ROOT/var/log).
case "${INSTR_SERIAL_PEER:-mcu}/${INSTR_CONFIG:-}" in
  mcu/CONFIG_REVO1|mcu/CONFIG_REVO1_ZOV|mcu/CONFIG_REVO1_LOSS|mcu/CONFIG_REVO1_LOSS_ZOV)
    /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_ROOT"
    start_program MeasCert ;;
  bench/CONFIG_REVO1|bench/CONFIG_REVO1_ZOV|bench/CONFIG_REVO1_LOSS|bench/CONFIG_REVO1_LOSS_ZOV)
    /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_ROOT"
    start_program MeasCert
    if [ -s "$INSTR_PARTNER_ROOT/var/run/bus-address" ]; then
      /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_PARTNER_ROOT"
      start_partner_program MeasCert revo1 KVX_410
    fi ;;
esac
