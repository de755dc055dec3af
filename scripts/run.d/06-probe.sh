# The inspection probe on its USB-ACM line (port 0): the probe emulator on a pseudo-terminal linked
# as /dev/ttyACM_RAZEDU_0. INSTR_PROBE_FAULT=silent|dribble|bad-end|oversize|negative-length|crash
# starts it in one of its fault modes; INSTR_PROBE_FACE=sm-b-pit-6 (a face of
# libFerrulix/tests/endfacefixtures.h) draws its end-face pictures with known defects.
start_program probesim ttyACM_RAZEDU_0 ${INSTR_PROBE_FAULT:+--fault=$INSTR_PROBE_FAULT} ${INSTR_PROBE_FACE:+--face=$INSTR_PROBE_FACE}
# The probe library loads the analysis library from /norv/lib under the instrument root.
mkdir -p "$INSTR_ROOT/norv/lib"
ln -sf "$build/lib/libFerrulix.so" "$INSTR_ROOT/norv/lib/libFerrulix.so"
# The tuning table of the end-face analysis, in the pass/fail configuration directory that the
# probe library hands to the analysis library.
mkdir -p "$INSTR_ROOT/brellis/storage/Scope/PassFail"
ln -sf "$top/libFerrulix/defects/data/Sensitivity.xml" "$INSTR_ROOT/brellis/storage/Scope/PassFail/Sensitivity.xml"
