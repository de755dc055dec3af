# GuiAttenuation, the loss test GUI (application LOSS) over MeasAttenuation, which 30-loss.sh
# started. On the run command's offscreen platform it runs unseen, still bound to the bus; to see
# it, give it a display:
#   Xvfb :5 -screen 0 320x240x24 &  DISPLAY=:5 QT_QPA_PLATFORM=xcb bash scripts/run-instrument.sh
if [ "${INSTR_SERIAL_PEER:-mcu}" = mcu ] && [ -x "$build/bin/GuiAttenuation" ]; then
  start_program GuiAttenuation
fi
