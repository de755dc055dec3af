# The home screen (GuiLobby). It finds the power-management stand-in and the system process on the
# bus (20-system.sh started them) and starts every application GUI of the instrument's
# configuration from /norv/bin; it is the only starter of GUI programs. The GUI programs built so
# far are linked there under the names the app starter uses (GUI<name>), each once its measurement
# program (Meas<name>) is built too; the tiles of the others show as not available and start-up
# does not wait for them. INSTR_CONFIG=CONFIG_PON gives the PON meter (GuiPonWatt),
# CONFIG_PONCUST_BBPOWOPT the PON customer meter, CONFIG_KRV the return-loss meter (GuiReflect;
# with MCUSIM_RETURN_LOSS_HEAD=1, see 33-reflect.sh), CONFIG_PON_BBPOW the broadband meter
# (GuiWattage), CONFIG_NGPON2DWDM the NG-PON2 DWDM meter (GuiNg2Dwdm). Seen best on a display, e.g.
#   Xvfb :5 -screen 0 320x240x24 &  DISPLAY=:5 QT_QPA_PLATFORM=xcb bash scripts/run-instrument.sh
#   DISPLAY=:5 xdotool search --classname GuiLobby windowfocus   # no window manager: focus it
#   DISPLAY=:5 xdotool key Right Return     # move over the tiles, choose one
#   DISPLAY=:5 import -window root home.png
if [ -x "$build/bin/GuiLobby" ]; then
  mkdir -p "$INSTR_ROOT/norv/bin"
  for gui in "$build"/bin/Gui*; do
    [ -x "$gui" ] || continue
    name="${gui##*/Gui}"
    [ "$name" = Lobby ] && continue
    # A GUI without its measurement program would wait for it for ever.
    [ -x "$build/bin/Meas$name" ] || continue
    ln -sf "$gui" "$INSTR_ROOT/norv/bin/GUI$name"
  done
  PATH="${_guitools:+$_guitools:}$PATH" start_program GuiLobby
fi
