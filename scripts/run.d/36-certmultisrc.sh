# The source side of the MPO Tier 1 test (MeasCertMultiSrc, application REVO1MFS) on the MPO
# instrument (INSTR_SERIAL_PEER=mpomcu). It initialises the MCU, gives the optics back and takes
# them when the system process hands it the group MTV_410:
#   busctl --user call com.norv.wyx.app.system /SHRD_RSC com.norv.wyx.MeasApplInterface setValue sv MTV_410 s revo1mfs
#   busctl --user call com.norv.wyx.app.revo1mfs /STAT_MACH_INFO com.norv.wyx.MeasApplInterface getValue
if [ "${INSTR_SERIAL_PEER:-mcu}" = mpomcu ] && [ "${MPOMCUSIM_PDA12:-0}" != 1 ]; then
  # the source's factory data first: a program that finds no file makes an empty one, which the
  # seed then leaves alone (the sources would read 0 nm)
  /usr/bin/python3 "$top/platform/calibdata/seed_mposource.py" "$INSTR_ROOT"
  start_program MeasCertMultiSrc
fi
