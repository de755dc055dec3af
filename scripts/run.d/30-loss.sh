# The loss meter (MeasAttenuation, application LOSS) on the optics of the power-meter and source
# platform: factory device data for the simulated optics, then the program. Until the system
# process is there, the test-only system stand-in plays it and hands the optics (group
# KVX_410 of /SHRD_RSC) to the loss meter once it runs. See it with
#   busctl --user call com.norv.wyx.app.loss /SOUR_ENAB_LSR com.norv.wyx.MeasApplInterface setValue b true
#   busctl --user call com.norv.wyx.app.loss /POW_DBM_WLEN1 com.norv.wyx.MeasApplInterface getValue
if [ "${INSTR_SERIAL_PEER:-mcu}" = mcu ]; then
  /usr/bin/python3 "$top/platform/calibdata/seed_kvx410.py" "$INSTR_ROOT"
  loss_standin=0
  if [ ! -x "$build/bin/MeasSYSTEM" ] && [ -x "$build/tests/systemstandin" ] \
     && ! busctl --user status com.norv.wyx.app.system >/dev/null 2>&1; then
    start_program "$build/tests/systemstandin"
    loss_standin=1
  fi
  start_program MeasAttenuation
  if [ "$loss_standin" = 1 ]; then
    # the stand-in does not decide owners: give the optics to the loss meter once it and the
    # laser source (started next, when it is built) run
    loss_apps="loss"
    [ -x "$build/bin/MeasEmitter" ] && loss_apps="loss laser"
    (
      for app in $loss_apps; do
        for ((i=0; i<600; i++)); do
          status=$(busctl --user call "com.norv.wyx.app.$app" /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface \
                     getMeasApplicationStatus 2>/dev/null || true)
          case "$status" in *Running*) break ;; esac
          sleep 0.05
        done
      done
      busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv \
        KVX_410 s loss >/dev/null 2>&1 || echo "instrument: could not hand the optics to the loss meter"
    ) &
  fi
fi
