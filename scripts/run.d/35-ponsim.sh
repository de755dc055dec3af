# The PON emulator (MeasPonSim, application PONEMU) on an instrument whose serial line carries the
# emulator's FPGA: run the instrument with INSTR_SERIAL_PEER=fpga INSTR_CONFIG=CONFIG_PONEMU (or
# FPGASIM_OLT=1; 05-hardware.sh then starts the FPGA that plays the downstream side of a GPON
# OLT). Its image is a placeholder file of the image folder.
#   busctl --user call com.norv.wyx.app.ponemu /SOUR_OLT_ENAB com.norv.wyx.MeasApplInterface setValue b true
#   busctl --user call com.norv.wyx.app.ponemu /SOUR_GPON_GTC_PCBD_PLOAM_SEL com.norv.wyx.MeasApplInterface setValue i 3
if [ "${INSTR_SERIAL_PEER:-mcu}" = fpga ] && [ "${fpga_head:-}" = ponemu ] && [ -x "$build/bin/MeasPonSim" ]; then
  mkdir -p "$INSTR_ROOT/norv/fpga"
  [ -f "$INSTR_ROOT/norv/fpga/fpga_ponemu.rbf" ] || printf 'simulated PON emulator image\n' >"$INSTR_ROOT/norv/fpga/fpga_ponemu.rbf"
  start_program MeasPonSim
fi
