# shellcheck shell=bash
# The command line of the project's scripts, sourced first by each of them:
#   . "$(dirname "$0")/usage.sh" "<options>" "$@"
# "--help" (or "-h") prints the script's leading comment block, its usage, and ends the script;
# an argument that starts with "-" and matches none of <options> (glob patterns separated by
# blanks; "*" where the arguments go on to ninja, which judges them; scripts/ctest-options.sh has
# ctest's, since ctest ignores an option it does not know) is refused with the
# usage on standard error and the exit status 2, so that a mistyped option never becomes a name.
script_usage() { sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p}}' "$0"; }
# The patterns are split on blanks only: never expanded against the files of the current folder.
read -r -a _usage_patterns <<<"$1"
shift
for _usage_arg in "$@"; do
  case "$_usage_arg" in
    -h|--help) script_usage; exit 0 ;;
    --) break ;;
    -?*)
      _usage_known=0
      for _usage_pattern in "${_usage_patterns[@]}"; do
        # shellcheck disable=SC2053
        [[ "$_usage_arg" == $_usage_pattern ]] && _usage_known=1
      done
      if [ "$_usage_known" = 0 ]; then
        echo "$(basename "$0"): unknown option $_usage_arg" >&2
        script_usage >&2
        exit 2
      fi ;;
  esac
done
unset _usage_patterns _usage_arg _usage_known _usage_pattern
