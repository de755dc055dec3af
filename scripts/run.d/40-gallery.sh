# The QML component gallery (a test program of libviewkit), only when asked for with
# INSTR_GALLERY=1 and a display: for example under Xvfb
#   Xvfb :5 -screen 0 320x240x24 &  DISPLAY=:5 QT_QPA_PLATFORM=xcb INSTR_GALLERY=1 bash scripts/run-instrument.sh
# and look at it with `DISPLAY=:5 import -window root gallery.png`; N and P page through it there
# (xdotool), T switches the theme.
if [ "${INSTR_GALLERY:-0}" = 1 ] && [ -x "$build/tests/viewkit_gallery" ]; then
  start_program "$build/tests/viewkit_gallery"
fi
