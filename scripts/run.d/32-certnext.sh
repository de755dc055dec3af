# The Tier 1 process (MeasCertNext, application DORI1ZE) on the optics of the power-meter and
# source platform (group KVX_410). It starts with the optics parked and takes them when the
# system process hands it the group, for example once its screen or the home screen is shown:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv KVX_410 s dori1ze
#   busctl --user call com.norv.wyx.app.dori1ze /REVO1_OBJECT com.norv.wyx.MeasApplInterface getGeneralInfo
# It runs on instruments whose configuration has the Tier 1 test (INSTR_CONFIG=CONFIG_DORI1ZE_RETURNLOSS
# and the like) and, with INSTR_SERIAL_PEER=bench, on both units of the fiber bench (the partner's
# log is in $INSTR_PARTNER_ROOT/var/log).
case "${INSTR_SERIAL_PEER:-mcu}/${INSTR_CONFIG:-}" in
  mcu/*DORI1ZE*|mcu/*REVO1_RETURNLOSS*)
    start_program MeasCertNext ;;
  bench/CONFIG_REVO1|bench/CONFIG_REVO1_ZOV|bench/CONFIG_REVO1_LOSS|bench/CONFIG_REVO1_LOSS_ZOV)
    ;;  # the first-generation pair instead (34-cert.sh)
  bench/*)
    /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_ROOT"
    start_program MeasCertNext
    if [ -s "$INSTR_PARTNER_ROOT/var/run/bus-address" ]; then
      /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_PARTNER_ROOT"
      start_partner_program MeasCertNext dori1ze KVX_410
    fi ;;
esac
