# The GUIs of the five-channel head's meters, GuiNg2Meter and GuiXgsMeter, over the programs of
# 29-ponhead.sh. They load the head's driver as the PON customer GUI does: through the recording
# stand-ins of modprobe and mknod that 36-guiponcust.sh puts in $INSTR_ROOT/var/tmp/guitools.
for _gui in GuiNg2Meter GuiXgsMeter; do
  if [ -x "$build/bin/$_gui" ] && [ -d "$INSTR_ROOT/var/tmp/guitools" ]; then
    PATH="$INSTR_ROOT/var/tmp/guitools:$PATH" start_program "$_gui"
  fi
done
