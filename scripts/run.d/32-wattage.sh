# The broadband power meter (application BBPOW) on the meter head of the simulated kernel drivers
# (/dev/bbpow_drv): first the head's device-data file, then the program, which claims the meter
# hardware group (/SHRD_RSC) through the system process or the stand-in 30-pon.sh started.
/usr/bin/python3 "$top/programs/MeasWattage/sim/bbpowhead.py" --root "$INSTR_ROOT"
start_program MeasWattage
