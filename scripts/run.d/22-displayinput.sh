# Key and pointer input on the instrument's display reaches the simulated keys and touch screen
# (input/event0, input/event1), so working the screens counts as activity as on the unit: the
# display-off and auto-off delays start anew. Only with a display (DISPLAY set).
if [ -n "${DISPLAY:-}" ] && [ -x "$build/bin/displayinput" ]; then
  start_program displayinput
fi
