#!/usr/bin/env bash
# Idle CPU of two builds, interleaved: the MPO source side, the fiber bench unlinked and linked,
# each once per build and round, the order of the two builds turned every round.
#   bash bench/bench_idle_ab.sh BEFORE_BUILD [AFTER_BUILD] [ROUNDS] [SECONDS]
# BEFORE_BUILD and AFTER_BUILD are build folders (their bin/ and lib/ are enough, e.g. a copy of
# another commit's; AFTER_BUILD defaults to build/), ROUNDS defaults to 3, SECONDS to 40.
# Prints one line per run: the time it ended, round, configuration, build, the total in % of one
# core (utime+stime, schedstat) and the load average at its start and end; each run's whole table
# is kept in the folder named at the end.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
[ $# -ge 1 ] || { script_usage >&2; exit 2; }
before="$(cd "$1" && pwd)"
after="$(cd "${2:-$top/build}" && pwd)"
rounds="${3:-3}"
seconds="${4:-40}"
logs="$(mktemp -d)"
one() { # one LABEL BUILD [VAR=VALUE...]  CONFIG PEER
  local label="$1" build="$2" l0 l1 total
  shift 2
  l0=$(cut -d' ' -f1 /proc/loadavg)
  total=$(env INSTR_BUILD_DIR="$build" "${@:1:$#-2}" bash "$top/bench/bench_idle.sh" "$seconds" "${@: -2}" 2>&1 |
            tee "$logs/$label.log" | awk '$1 == "total" { print $2, $3 }')
  l1=$(cut -d' ' -f1 /proc/loadavg)
  echo "$(date +%H:%M:%S) $label total=${total:-failed} load=$l0..$l1"
}
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then b1=$before n1=before b2=$after n2=after; else b1=$after n1=after b2=$before n2=before; fi
  one "r$r-mpo-$n1" "$b1" CONFIG_REVO1MFS mpomcu
  one "r$r-mpo-$n2" "$b2" CONFIG_REVO1MFS mpomcu
  one "r$r-unlinked-$n2" "$b2" CONFIG_DORI1ZE_RETURNLOSS bench
  one "r$r-unlinked-$n1" "$b1" CONFIG_DORI1ZE_RETURNLOSS bench
  one "r$r-linked-$n1" "$b1" IDLE_LINK=dori1ze IDLE_LOCAL=1 CONFIG_DORI1ZE_RETURNLOSS bench
  one "r$r-linked-$n2" "$b2" IDLE_LINK=dori1ze IDLE_LOCAL=1 CONFIG_DORI1ZE_RETURNLOSS bench
done
echo "bench_idle_ab: the tables are in $logs"
