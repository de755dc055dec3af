# The photodiode-array production test (MeasArrayTest, application PDA12TEST) on an instrument
# whose serial line carries the MPO MCU with the 12-photodiode array: run the instrument with
# INSTR_SERIAL_PEER=mpomcu MPOMCUSIM_PDA12=1.
#   busctl --user call com.norv.wyx.app.pda12test /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface executeRemoteCommand sssss ":FETC:PDA:RSLT" "" "" "" ""
#   busctl --user call com.norv.wyx.app.pda12test /PDA_TEST_RSLT com.norv.wyx.MeasApplInterface getValue
if [ "${INSTR_SERIAL_PEER:-mcu}" = mpomcu ] && [ "${MPOMCUSIM_PDA12:-0}" = 1 ] && [ -x "$build/bin/MeasArrayTest" ]; then
  start_program MeasArrayTest
fi
