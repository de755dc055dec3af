#!/usr/bin/env bash
# Checks the flash tool stand-ins: accepted argument lists succeed, anything else fails.
#   bash platform/flashtools/tests/tst_flashtools.sh <folder of the stand-ins>
. "$(dirname "$0")/../../../scripts/usage.sh" "" "$@"
dir="${1:?the folder of the stand-ins}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
echo ":00000001FF" > "$tmp/fw.hex"
touch "$tmp/tty"
fail=0
expect() { # expected-status command...
  want="$1"; shift
  "$@" >/dev/null 2>&1
  got=$?
  if [ "$got" != "$want" ]; then echo "FAIL: $* -> $got (wanted $want)"; fail=1; else echo "PASS: $*"; fi
}
expect 0 "$dir/stm32flash" -b 115200 -v -w "$tmp/fw.hex" "$tmp/tty"
expect 1 "$dir/stm32flash" -b 115200 -v -w "$tmp/missing.hex" "$tmp/tty"
expect 1 "$dir/stm32flash" -b 115200 -v -w "$tmp/fw.hex" "$tmp/notty"
expect 1 "$dir/stm32flash" -b 115200 -w "$tmp/fw.hex" "$tmp/tty"
expect 1 "$dir/stm32flash"
expect 0 "$dir/fpgaPSflash" "$tmp/fw.hex"
expect 1 "$dir/fpgaPSflash" "$tmp/missing.rbf"
expect 1 "$dir/fpgaPSflash" "$tmp/fw.hex" extra
exit $fail
