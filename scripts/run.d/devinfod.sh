# The device description HTTP service on 127.0.0.1:43500 (DEVINFOD_PORT) with the simulated instrument's fragments:
#   curl http://127.0.0.1:43500/device.xml
# The identity fragment comes from the system process's device-data file (20-system.sh), the one
# source of the maker, model and serial number that "*IDN?" answers too.
mkdir -p "$INSTR_ROOT/etc/vexdeviced.d"
/usr/bin/python3 "$top/platform/systemtools/make-device-data.py" --description \
  "$INSTR_ROOT/norv/calibfs/ConfigFile_system.dat" "$INSTR_ROOT/etc/vexdeviced.d/instrument.xml"
cp "$top/devinfod/sim/options.xml" "$top/devinfod/sim/power.sh" "$INSTR_ROOT/etc/vexdeviced.d/"
start_program devinfod
