# Shared by the system tool stand-ins: appends "<tool> <arguments>" to the instrument root's
# /var/log/systemtools.log.
record() {
  local log="${INSTR_ROOT:-}/var/log/systemtools.log"
  mkdir -p "$(dirname "$log")" 2>/dev/null || true
  printf '%s' "$(basename "$0")" >>"$log"
  local a
  for a in "$@"; do printf ' %s' "$a" >>"$log"; done
  printf '\n' >>"$log"
}
