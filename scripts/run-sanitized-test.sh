#!/usr/bin/env bash
# Runs one test of a sanitizer build (INSTR_SANITIZE) so that no sanitizer report is lost.
# Every process of the test (the test itself and every program or helper it starts, also one
# whose output the test keeps in its temporary instrument root or drops) writes its
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer reports into the folder given
# first, which stays after the test. The reports are printed after the test's own output, and a
# test that leaves one fails even when its checks passed. Without a report the folder is removed.
#   run-sanitized-test.sh <report folder> <command...>
set -u
dir="$1"
shift
rm -rf "$dir"
mkdir -p "$dir"
# Later options win: these come last. Each process writes <log_path>.<pid>.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$dir/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$dir/ubsan"
"$@"
rc=$?
shopt -s nullglob
reports=("$dir"/*)
if [ ${#reports[@]} -eq 0 ]; then
  rmdir "$dir"
  exit $rc
fi
for report in "${reports[@]}"; do
  echo "======== sanitizer report $report"
  cat "$report"
done
[ $rc -eq 0 ] && rc=1
exit $rc
