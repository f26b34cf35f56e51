#!/usr/bin/env bash
# Builds the suite with the address and undefined-behaviour sanitizers into build-asan/ and runs it as
# scripts/test.sh does, in a private D-Bus session with a throw-away keyring. Any report fails the case
# that shows it; the reports of third-party libraries that are not ours (scripts/sanitizers/) are
# suppressed. Arguments go to ctest, for example `./scripts/sanitize.sh -R Catalog -j4`;
# TIVORA_BUILD_JOBS limits the build's parallel jobs.
#
# The suite runs in three passes, each with other sanitizer options for a few cases (see below). CTest
# keeps only the last -R and the last -E it is given, so the caller's selection is merged into each
# pass rather than passed on: the caller's -R/--tests-regex and -E/--exclude-regex (the last of each, as
# CTest reads them) choose among the cases of every pass. The first pass runs the caller's -R with its
# own exclusions added to the caller's -E; the other two passes run the exact names of their own cases
# that the caller's selection also takes (listed with `ctest -N`), and are left out when there are none.
# Every other argument (-j, -L, -N, --output-on-failure...) goes to each pass as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TIVORA_ASAN_BUILD_DIR:-$root/build-asan}"

# The caller's selection, taken out of the arguments: the last -R, the last -E, and the rest.
userInclude=''
userExclude=''
passOn=()
while [ $# -gt 0 ]; do
    case "$1" in
    -R | --tests-regex | -E | --exclude-regex)
        if [ $# -lt 2 ]; then
            echo "sanitize.sh: $1 needs a regular expression" >&2
            exit 2
        fi
        case "$1" in
        -R | --tests-regex) userInclude="$2" ;;
        *) userExclude="$2" ;;
        esac
        shift 2
        ;;
    --tests-regex=*) userInclude="${1#*=}"; shift ;;
    --exclude-regex=*) userExclude="${1#*=}"; shift ;;
    *) passOn+=("$1"); shift ;;
    esac
done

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

# The names of the cases ctest selects with the given -R/-E arguments, one a line.
caseNames() {
    ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}

# The -R and -E arguments of the caller's selection.
userSelection() {
    if [ -n "$userInclude" ]; then
        printf '%s\n' -R "$userInclude"
    fi
    if [ -n "$userExclude" ]; then
        printf '%s\n' -E "$userExclude"
    fi
}

# A pass's own cases (`own`, a CTest regular expression) as chosen by the caller too: an -R argument
# naming them exactly, or nothing when the caller's selection leaves none of them.
passSelection() {
    local own="$1"
    local -a selection
    mapfile -t selection < <(userSelection)
    local names
    if [ ${#selection[@]} -eq 0 ]; then
        printf '%s\n' -R "$own"
        return
    fi
    names=$(comm -12 <(caseNames -R "$own") <(caseNames "${selection[@]}"))
    if [ -z "$names" ]; then
        return
    fi
    # Each name as a literal: gtest names hold letters, digits, '_', '.' and '/'.
    printf '%s\n' -R "^($(printf '%s\n' "$names" | sed 's#[].[\\*^$+?(){}|]#\\&#g' | paste -sd '|'))\$"
}

mainExclude="($webEngineCases)|($fewDescriptorCases)"
if [ -n "$userExclude" ]; then
    mainExclude="$mainExclude|($userExclude)"
fi
mainSelection=(-E "$mainExclude")
if [ -n "$userInclude" ]; then
    mainSelection=(-R "$userInclude" "${mainSelection[@]}")
fi
mapfile -t fewDescriptorSelection < <(passSelection "$fewDescriptorCases")
mapfile -t webEngineSelection < <(passSelection "$webEngineCases")

status=0
ASAN_OPTIONS="$asan" dbus-run-session -- "$root/scripts/lib/test-session.sh" "$build" \
    "${mainSelection[@]}" "${passOn[@]}" || status=$?
if [ ${#fewDescriptorSelection[@]} -gt 0 ]; then
    ASAN_OPTIONS="$asan" UBSAN_OPTIONS="${UBSAN_OPTIONS/halt_on_error=1/halt_on_error=0}" \
        dbus-run-session -- "$root/scripts/lib/test-session.sh" "$build" \
        "${fewDescriptorSelection[@]}" "${passOn[@]}" || status=$?
fi
if [ ${#webEngineSelection[@]} -gt 0 ]; then
    ASAN_OPTIONS="$asan:new_delete_type_mismatch=0" dbus-run-session -- "$root/scripts/lib/test-session.sh" \
        "$build" "${webEngineSelection[@]}" "${passOn[@]}" || status=$?
fi
exit "$status"
