# The device description HTTP service on 127.0.0.1:43500 (DEVINFOD_PORT) with the simulated instrument's fragments:
#   curl http://127.0.0.1:43500/device.xml
mkdir -p "$INSTR_ROOT/etc/vexdeviced.d"
cp "$top/devinfod/sim/instrument.xml" "$top/devinfod/sim/options.xml" "$top/devinfod/sim/power.sh" \
   "$INSTR_ROOT/etc/vexdeviced.d/"
start_program devinfod
