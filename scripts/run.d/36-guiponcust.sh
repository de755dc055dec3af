# The PON customer GUI (GuiPonCustom), started after MeasPonCustom (30-pon.sh) as the home screen
# would start it. Its start-up loads the PON driver for its measurement program ("modprobe
# pon_drv", "mknod .../dev/pon_drv c 63 0"): on this machine the simulated kernel drivers
# already serve the node, so both are recording stand-ins here (see
# $INSTR_ROOT/var/log/guitools.log), and the measurement program itself, already running, is
# not in $INSTR_ROOT/norv/bin (the GUI's attempt to start it is logged and the running one
# used). The window shows its results once PONCUST is the visible application.
_guitools="$INSTR_ROOT/var/tmp/guitools"
mkdir -p "$_guitools"
for _tool in modprobe mknod; do
  cat >"$_guitools/$_tool" <<'TOOL'
#!/usr/bin/env bash
echo "$(basename "$0") $*" >>"${INSTR_ROOT:-}/var/log/guitools.log"
TOOL
  chmod +x "$_guitools/$_tool"
done
if [ -x "$build/bin/GuiPonCustom" ]; then
  PATH="$_guitools:$PATH" start_program GuiPonCustom
fi
