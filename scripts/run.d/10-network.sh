# Simulated NetworkManager: python-dbusmock's NetworkManager template on a private system bus,
# with the instrument's wired port (cable plugged, DHCP address) and Wi-Fi adapter (a few
# networks in reach), so the network pages have devices. Programs started after this snippet
# reach it through DBUS_SYSTEM_BUS_ADDRESS.
nmsim_address="$INSTR_ROOT/var/tmp/nmsim.address"
rm -f "$nmsim_address"
start_program "$top/platform/nmsim/nmsim.py" --scene instrument --stay --address-file "$nmsim_address"
for ((i=0; i<300; i++)); do [ -s "$nmsim_address" ] && break; sleep 0.05; done
if [ -s "$nmsim_address" ]; then
  export DBUS_SYSTEM_BUS_ADDRESS="$(cat "$nmsim_address")"
  echo "instrument: system bus   $DBUS_SYSTEM_BUS_ADDRESS (simulated NetworkManager)"
else
  echo "instrument: the simulated NetworkManager did not start (see $logs/nmsim.py.log)"
fi
