#!/usr/bin/env bash
# Runs one test of a sanitizer build (INSTR_SANITIZE) so that no sanitizer report is lost.
# Every process of the test (the test itself and every program or helper it starts, also one
# whose output the test keeps in its temporary instrument root or drops) writes its
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer reports into the folder given
# first, which stays after the test. The reports are printed after the test's own output, and a
# test that leaves one fails even when its checks passed. Without a report the folder is removed
# when it is empty; only reports (asan.*, ubsan.*) of a run before are removed from it.
#   run-sanitized-test.sh <report folder> <command...>
set -u
# Only the first argument is this script's: the options after it are the command's.
. "$(dirname "$0")/usage.sh" "" "${1-}"
if [ $# -lt 2 ]; then
  echo "$(basename "$0"): a report folder and a command are needed" >&2
  script_usage >&2
  exit 2
fi
dir="$1"
shift
mkdir -p -- "$dir" || exit 2
rm -f -- "$dir"/asan.* "$dir"/ubsan.*
# Later options win: these come last. Each process writes <log_path>.<pid>.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$dir/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$dir/ubsan"
"$@"
rc=$?
shopt -s nullglob
reports=("$dir"/asan.* "$dir"/ubsan.*)
if [ ${#reports[@]} -eq 0 ]; then
  rmdir -- "$dir" 2>/dev/null
  exit $rc
fi
for report in "${reports[@]}"; do
  echo "======== sanitizer report $report"
  cat "$report"
done
[ $rc -eq 0 ] && rc=1
exit $rc
