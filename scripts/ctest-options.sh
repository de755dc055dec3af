# shellcheck shell=bash
# The options of ctest (3.25, Debian 12's) as scripts/usage.sh patterns, for the scripts that hand
# their options on to it (test.sh, sanitize.sh): ctest itself ignores an option it does not know,
# so that a mistyped one would run the whole suite. A long option may take its value after "=",
# -j its count without a blank (-j12).
ctest_option_patterns() {
  local long short option
  long="add-notes build-and-test build-config build-config-sample build-exe-dir build-generator
    build-generator-platform build-generator-toolset build-makeprogram build-noclean build-nocmake
    build-options build-project build-run-dir build-target build-two-config dashboard debug
    exclude-regex extra-submit extra-verbose fixture-exclude-any fixture-exclude-cleanup
    fixture-exclude-setup force-new-ctest-process group help-command help-command-list
    help-commands help-full help-manual help-manual-list help-module help-module-list help-modules
    help-policies help-policy help-policy-list help-properties help-property help-property-list
    help-variable help-variable-list help-variables http1 interactive-debug-mode label-exclude
    label-regex list-presets max-width no-compress-output no-label-summary no-subproject-summary
    no-tests output-junit output-log output-on-failure overwrite parallel preset print-labels
    progress quiet repeat repeat-until-fail rerun-failed schedule-random script
    script-new-process show-only stop-on-failure stop-time submit-index test-action test-command
    test-dir test-load test-model test-output-size-failed test-output-size-passed
    test-output-truncation test-timeout tests-information tests-regex timeout tomorrow-tag union
    verbose version"
  short="A C D E F FA FC FS I L LE M N O Q R S SP T U V VV j"
  for option in $long; do printf -- '--%s --%s=* ' "$option" "$option"; done
  for option in $short; do printf -- '-%s ' "$option"; done
  printf -- '-j[0-9]*'
}
