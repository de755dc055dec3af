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
# The factory inspection profiles (single-mode PC, the default, single-mode APC and multimode
# after IEC 61300-3-35) as the instrument image holds them: in the factory profile folder, the
# default one also in its "default" folder, and in the common profile folder, which an instrument
# leaves the factory with (a folder that already holds profiles keeps its own).
factory_profiles="$INSTR_ROOT/norv/data/factorysettings/Microscope/profiles"
common_profiles="$INSTR_ROOT/norv/datafs/external/RAZEDU/settings/profiles"
if [ -x "$build/bin/ferrulix_factoryprofiles" ] && "$build/bin/ferrulix_factoryprofiles" "$factory_profiles"; then
  mkdir -p "$common_profiles"
  if ! compgen -G "$common_profiles/*.pro" >/dev/null; then
    cp "$factory_profiles"/*.pro "$common_profiles"/
  fi
fi
# INSTR_PROBE_FAULT puts the emulators of both processes into that fault mode as well, so the
# microscope screens show the probe's fault.
if [ -x "$build/bin/MeasScope" ]; then
  mkdir -p "$INSTR_ROOT/sys/bus/platform/devices/wyx-usb"
  start_program probesim ttyACM_RAZEDU_1 ${INSTR_PROBE_FAULT:+--fault=$INSTR_PROBE_FAULT} ${INSTR_PROBE_FACE:+--face=$INSTR_PROBE_FACE} ${INSTR_PROBE_DEFECTS:+--defects=$INSTR_PROBE_DEFECTS}
  start_program probesim ttyACM_ZOV_3 ${INSTR_PROBE_FAULT:+--fault=$INSTR_PROBE_FAULT} ${INSTR_PROBE_FACE:+--face=$INSTR_PROBE_FACE}
  start_program MeasScope
  start_program MeasScopeAlt
fi
