# The simulated hardware: the kernel drivers (one process serving every /dev node) and the peer on
# the serial line ttymxc1. Which peer sits on the line depends on the instrument's optics:
# INSTR_SERIAL_PEER=mcu (default, the power-meter and source platform), mpomcu, fpga or bench.
start_program kerneldrvsim
for _i in $(seq 1 50); do [ -S "$INSTR_ROOT/var/run/kerneldrvsim.sock" ] && break; sleep 0.1; done
# The side of the MPO Tier 1 test that the configuration has: the MPO snippets (36-*, 38-*) start
# only that side's programs; any other configuration gets all of them.
case "${INSTR_CONFIG:-}" in
  CONFIG_REVO1MFR|CONFIG_REVO1MFR_ZOV|CONFIG_TEST) mpo_side=receiver ;;
  CONFIG_REVO1MFS|CONFIG_REVO1MFS_ZOV) mpo_side=source ;;
  *) mpo_side=both ;;
esac
# mpo_adapter_from_hardware [B]: a hardware revision above 4 (the system process's
# /DEV_DATA_DEV_HW_REV on the session bus in use) has the crossed 5-9 adapter cable inside: the MPO
# MCU simulator's optics model of this unit (or, with B, of the partner unit) gets it too.
mpo_adapter_from_hardware() {
  local rev="" answer="" deadline=$((SECONDS + 60))
  # (the system process may still be starting: asked again until it answers, up to a minute on
  # the clock, as the programs ask it; an adapter left straight without an answer is said)
  until answer=$(busctl --user call com.norv.wyx.app.system /DEV_DATA_DEV_HW_REV com.norv.wyx.MeasApplInterface \
                 getString 2>/dev/null); do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "instrument: the system process did not tell the hardware revision within 60 s: the simulated MPO adapter cable${1:+ of the partner} stays straight"
      return 0
    fi
    sleep 0.1
  done
  rev=$(printf '%s\n' "$answer" | sed -n 's/^s "REV-0*\([0-9][0-9]*\)"$/\1/p')
  if [ -n "$rev" ] && [ "$rev" -gt 4 ]; then
    /usr/bin/python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]);
s.send(sys.argv[2].encode() + b"adapter crossed59\n"); s.recv(100)' "$INSTR_ROOT/var/run/mpomcusim.sock" "${1:+$1 }" || true
  fi
}
# The FPGA on the line is one head's: the PON emulator's (the downstream side of a GPON OLT) with
# FPGASIM_OLT=1 or a PON emulator configuration, else the PON extended meter's. Each program
# holds the line alone: the emulator MeasPonSim runs only with its FPGA (35-ponsim.sh), the PON
# extended meter only with its own (34-ponplus.sh).
case "${INSTR_CONFIG:-}" in
  CONFIG_PONEMU|CONFIG_PONEMU_ZOV) export FPGASIM_OLT="${FPGASIM_OLT:-1}" ;;
esac
if [ "${FPGASIM_OLT:-0}" = 1 ]; then fpga_head=ponemu; else fpga_head=ponextended; fi
case "${INSTR_SERIAL_PEER:-mcu}" in
  mcu) start_program mcusim ttymxc1 ;;
  fpga) start_program fpgasim ttymxc1 "$fpga_head" ;;
  mpomcu)
    if { [ "${INSTR_CONFIG:-}" = CONFIG_REVO1MFR ] || [ "${INSTR_CONFIG:-}" = CONFIG_REVO1MFS ]; } &&
       [ "${MPOMCUSIM_PDA12:-0}" != 1 ]; then
      # The MPO Tier 1 instruments: a partner unit (the other side, 25-partner.sh) at the far
      # end of the MPO link model, which also joins the two fiber-link lines.
      export INSTR_PARTNER_ROOT="$INSTR_ROOT/partner"
      mkdir -p "$INSTR_PARTNER_ROOT/var/log" "$INSTR_PARTNER_ROOT/var/tmp" "$INSTR_PARTNER_ROOT/dev" \
               "$INSTR_PARTNER_ROOT/norv/data" "$INSTR_PARTNER_ROOT/norv/cal" "$INSTR_PARTNER_ROOT/media"
      start_program mpomcusim ttymxc1 --partner "$INSTR_PARTNER_ROOT"
      # The receiver's fiber-link laser (source 1 of its node) at the output power the factory
      # stores, which MeasCertMulti reads at its start (the partner's receiver: 36-certmultipartner.sh).
      if [ "$mpo_side" = receiver ]; then
        /usr/bin/python3 "$top/scripts/drvctl.py" --root "$INSTR_ROOT" mtv410_drv set pownv1 2048 >/dev/null || true
      fi
    else
      start_program mpomcusim ttymxc1
    fi ;;
  # Two units joined by a fiber (the Tier 1 test): the bench serves this unit's optics MCU and
  # a partner unit's, and the fiber link between them; the partner's own bus, kernel drivers and
  # system process start in 25-partner.sh.
  bench)
    # Inside this unit's root, which the run command has just made afresh.
    export INSTR_PARTNER_ROOT="$INSTR_ROOT/partner"
    mkdir -p "$INSTR_PARTNER_ROOT/var/log" "$INSTR_PARTNER_ROOT/var/tmp" "$INSTR_PARTNER_ROOT/dev" \
             "$INSTR_PARTNER_ROOT/norv/data" "$INSTR_PARTNER_ROOT/norv/cal" "$INSTR_PARTNER_ROOT/media"
    start_program fiberbench "$INSTR_ROOT" "$INSTR_PARTNER_ROOT" ;;
  *) echo "instrument: unknown INSTR_SERIAL_PEER '${INSTR_SERIAL_PEER}'" ;;
esac
# The flash tools the MCU links start from /norv/bin.
mkdir -p "$INSTR_ROOT/norv/bin"
cp "$top/platform/flashtools/stm32flash" "$top/platform/flashtools/fpgaPSflash" "$INSTR_ROOT/norv/bin/"
