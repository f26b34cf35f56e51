#!/usr/bin/env bash
# Builds the suite with the address and undefined-behaviour sanitizers into build-asan/ and runs it as
# scripts/test.sh does, in a private D-Bus session with a throw-away keyring. Any report fails the case
# that shows it; the reports of third-party libraries that are not ours (scripts/sanitizers/) are
# suppressed. Arguments go to ctest, for example `./scripts/sanitize.sh -R Catalog -j4`;
# TIVORA_BUILD_JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TIVORA_ASAN_BUILD_DIR:-$root/build-asan}"
if [ ! -f "$build/build.ninja" ]; then
    TIVORA_BUILD_DIR="$build" "$root/scripts/build.sh" -DTIVORA_SANITIZE=ON
else
    TIVORA_BUILD_DIR="$build" "$root/scripts/build.sh"
fi
supp="$root/scripts/sanitizers"
asan="detect_leaks=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
# Workaround: Qt WebEngine deletes one of its objects through a pointer of another size when a page
# goes (new-delete-type-mismatch inside libQt6WebEngineCore), a report no suppression file can take.
# The cases that run the web engine in their own process (the sign-in sheet's tests; the end-to-end
# cases, whose program opens the sheet) run in a second pass with that one check off.
webEngineCases='^WebSignInSheetTest\.|EndToEndTest\.'
# Workaround: UBSan's vptr check proves an object readable by writing it through a pipe. The
# single-instance cases use up every descriptor on purpose, and then each virtual call is reported as an
# "invalid vptr" on a sound object. They run in a pass of their own in which undefined-behaviour reports
# are printed but do not end the run; the address checks stay fatal.
fewDescriptorCases='^SingleInstanceTest\.(SurvivesAFlood|ListeningAgainNeverTakesALiveSocket)'
status=0
ASAN_OPTIONS="$asan" dbus-run-session -- "$root/scripts/lib/test-session.sh" "$build" \
    -E "$webEngineCases|$fewDescriptorCases" "$@" || status=$?
ASAN_OPTIONS="$asan" UBSAN_OPTIONS="${UBSAN_OPTIONS/halt_on_error=1/halt_on_error=0}" \
    dbus-run-session -- "$root/scripts/lib/test-session.sh" "$build" -R "$fewDescriptorCases" "$@" || status=$?
ASAN_OPTIONS="$asan:new_delete_type_mismatch=0" dbus-run-session -- "$root/scripts/lib/test-session.sh" "$build" \
    -R "$webEngineCases" "$@" || status=$?
exit "$status"
