# The GUI programs are started by the home screen (50-lobby.sh), never here. The PON GUIs' start-up
# loads the PON driver for their measurement program ("modprobe pon_drv", "mknod .../dev/pon_drv
# c 63 0"): on this machine the simulated kernel drivers already serve the node, so both are
# recording stand-ins (see $INSTR_ROOT/var/log/guitools.log), put on the home screen's PATH by
# 50-lobby.sh. The measurement programs themselves, already running (30-pon.sh), are not in
# $INSTR_ROOT/norv/bin: a GUI's attempt to start one is logged and the running one used.
_guitools="$INSTR_ROOT/var/tmp/guitools"
mkdir -p "$_guitools"
for _tool in modprobe mknod; do
  cat >"$_guitools/$_tool" <<'TOOL'
#!/usr/bin/env bash
echo "$(basename "$0") $*" >>"${INSTR_ROOT:-}/var/log/guitools.log"
TOOL
  chmod +x "$_guitools/$_tool"
done
