# GuiPonWatt, the PON meter GUI (application PON) over MeasPonWatt, which 30-pon.sh started. On
# the run command's offscreen platform it runs unseen, still bound to the bus; to see it, give it
# a display as for the gallery:
#   Xvfb :5 -screen 0 320x240x24 &  DISPLAY=:5 QT_QPA_PLATFORM=xcb bash scripts/run-instrument.sh
if [ -x "$build/bin/GuiPonWatt" ]; then
  start_program GuiPonWatt
fi
