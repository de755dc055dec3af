# The microscope: MeasScope (application RAZEDU) with a handheld probe emulator on external USB
# host port 1, MeasScopeAlt (application ZOV) with a second emulator, the probe module, on USB
# host port 3. Each emulator follows its port's supply switch in
# $INSTR_ROOT/sys/bus/platform/devices/wyx-usb/host<N>_state, which the processes write. The
# probe of 06-probe.sh on ttyACM_RAZEDU_0 (behind the hub) stays free for work by hand: the
# process takes port 1 first. INSTR_PROBE_FACE names a drawn face (06-probe.sh); INSTR_PROBE_DEFECTS
# draws a clean face with scripted defects, for example "disc:0:-40:7;scratch:0:30:80:2:45:10".
#   busctl --user call com.norv.wyx.app.razedu /MICR_CON com.norv.wyx.MeasApplInterface getValue
#   busctl --user call com.norv.wyx.app.razedu /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface \
#     executeRemoteCommand sssss ":MICR:INFO?" "" "" "" ""
if [ -x "$build/bin/MeasScope" ]; then
  mkdir -p "$INSTR_ROOT/sys/bus/platform/devices/wyx-usb"
  start_program probesim ttyACM_RAZEDU_1 ${INSTR_PROBE_FACE:+--face=$INSTR_PROBE_FACE} ${INSTR_PROBE_DEFECTS:+--defects=$INSTR_PROBE_DEFECTS}
  start_program probesim ttyACM_ZOV_3 ${INSTR_PROBE_FACE:+--face=$INSTR_PROBE_FACE}
  start_program MeasScope
  start_program MeasScopeAlt
fi
