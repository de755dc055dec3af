# Shared by the system tool stand-ins: appends "<tool> <arguments>" to the instrument root's
# /var/log/systemtools.log. A stand-in started without an instrument root (by hand on a PC)
# refuses to run, as the simulators do: its paths would be the PC's own.
if [ -z "${INSTR_ROOT:-}" ]; then
  echo "$(basename "$0"): no instrument root. Outside the instrument a program runs below a root directory of its own: set INSTR_ROOT (scripts/run-instrument.sh does)." >&2
  exit 2
fi
# The line is written at once (one append): tools started together (the pairing agent and the
# remote-control GUI) would otherwise interleave their words in one line.
record() {
  local log="${INSTR_ROOT:-}/var/log/systemtools.log"
  mkdir -p "$(dirname "$log")" 2>/dev/null || true
  local line a
  line="$(basename "$0")"
  for a in "$@"; do line+=" $a"; done
  printf '%s\n' "$line" >>"$log"
}
