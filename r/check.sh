#!/usr/bin/env bash
# Builds the R package quelt and runs R CMD check --no-manual on it, its testthat tests
# included, against the quelt program given (default: build/quelt). Fails when the check
# ends with an error, a warning or a note. Run from anywhere.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
engine="$(realpath "${1:-$root/build/quelt}")"
[[ -x "$engine" ]] || { echo "r/check.sh: no quelt program at $engine (build the engine first)" >&2; exit 1; }
work="$root/build/r-check"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
R CMD build --no-build-vignettes "$root/r/quelt"
tarball="$(ls quelt_*.tar.gz)"
status=0
QUELT="$engine" _R_CHECK_TESTS_NLINES_=0 _R_CHECK_SYSTEM_CLOCK_=0 R CMD check --no-manual "$tarball" || status=$?
log="quelt.Rcheck/00check.log"
if [[ -f quelt.Rcheck/tests/testthat.Rout.fail ]]; then
  echo "== testthat output"
  cat quelt.Rcheck/tests/testthat.Rout.fail
fi
fail() {
  echo "r/check.sh: $1 (see $work/$log)" >&2
  exit 1
}
((status == 0)) || fail "R CMD check failed"
grep -q '^Status:' "$log" || fail "R CMD check wrote no status"
if grep -Eq '^Status: .*(ERROR|WARNING|NOTE)' "$log"; then fail "R CMD check found errors, warnings or notes"; fi
grep '^Status:' "$log"
