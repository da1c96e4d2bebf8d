#!/usr/bin/env bash
# Runs the examples: `bash examples/run.sh` runs all six, `bash examples/run.sh NAME` one of
#
#   directed-simulation    undirected-simulation
#   directed-estimation    undirected-estimation
#   directed-gof           undirected-gof
#
# Builds quelt first when needed (installing the build tools when they are missing, on
# Debian or Ubuntu, as root or through sudo). Run it from anywhere.
#
# Every example runs into a fresh output directory, examples/NAME/out: the directory is
# emptied, the example's configuration is copied into it as config.txt with its paths made
# absolute, and quelt runs there, so that the files an estimation writes into the working
# directory (the parameter update files, *.duon) land in out/ as well. The console goes to
# the screen and to out/console.txt. An estimation example must converge (every t-ratio of
# its last run within 0.1), and a goodness-of-fit example, whose parameter values are the
# estimates of its estimation example, must fit the model's own statistics (every t-ratio
# of the model's statistics within 0.5): otherwise the script says so and ends with
# status 1.
#
# Environment:
#   QUELT_BIN            a quelt program to use; nothing is installed or built then
#   QUELT_EXAMPLES_OUT   put the output directories under this directory (DIR/NAME/out)
#                        instead of examples/
#   QUELT_SEED           a fixed seed, so that the runs repeat exactly (read by quelt)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

all=(directed-simulation undirected-simulation directed-estimation undirected-estimation
     directed-gof undirected-gof)

if (($# > 1)); then
  echo "usage: bash examples/run.sh [NAME]" >&2
  exit 2
fi
names=("${all[@]}")
if (($# == 1)); then
  name="${1%/}"
  name="${name#examples/}"
  if [[ ! -f "examples/$name/config.txt" ]]; then
    echo "examples/run.sh: no example \"$1\"; the examples are: ${all[*]}" >&2
    exit 2
  fi
  names=("$name")
fi

if [[ -n "${QUELT_BIN:-}" ]]; then
  quelt="$QUELT_BIN"
else
  missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v make >/dev/null 2>&1 || missing+=(make)
  dpkg -s libgtest-dev >/dev/null 2>&1 || missing+=(libgtest-dev)
  dpkg -s libbenchmark-dev >/dev/null 2>&1 || missing+=(libbenchmark-dev)
  dpkg -s nlohmann-json3-dev >/dev/null 2>&1 || missing+=(nlohmann-json3-dev)
  { command -v javac >/dev/null 2>&1 && command -v java >/dev/null 2>&1; } || missing+=(default-jdk-headless)
  if ((${#missing[@]} > 0)); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    echo "installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
  fi
  [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j "$(nproc)" --target quelt_cli quelt
  quelt="$root/build/quelt"
fi
quelt="$(cd "$(dirname "$quelt")" && pwd)/$(basename "$quelt")"
outroot="${QUELT_EXAMPLES_OUT:-$root/examples}"
mkdir -p "$outroot"
outroot="$(cd "$outroot" && pwd)"

# The example's configuration with its output directory set to $2 and every other path
# that starts with examples/ made absolute.
localize_config() {
  local config="$1" out="$2" line label value
  while IFS= read -r line || [[ -n "$line" ]]; do
    label="${line%% *}"
    value="${line#* }"
    if [[ "$line" == *" "* && "$label" == OutputDirectory ]]; then
      line="$label $out"
    elif [[ "$line" == *" "* && "$value" == examples/* ]]; then
      line="$label $root/$value"
    fi
    printf '%s\n' "$line"
  done <"$config"
}

# For an estimation: "converged in run R of at most N (largest |t| T)" from the console's
# t-ratio lines, status 1 when the last run did not converge.
check_convergence() {
  awk -v max="$2" '
    /^t-statistics:/ {
      runs++; worst = 0
      for (i = 2; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > worst) worst = v }
    }
    END {
      if (runs == 0) { print "no estimation run finished"; exit 1 }
      if (worst <= 0.1) { printf "converged in run %d of at most %d (largest |t| %.3f)\n", runs, max, worst; exit 0 }
      printf "NOT converged after %d runs (largest |t| %.3f, limit 0.1)\n", runs, worst; exit 1
    }' "$1"
}

# For a goodness-of-fit report: "model statistics fit (largest |t| T)" over the first p
# rows of its table, p the number of parameter values it lists; status 1 beyond 0.5.
check_fit() {
  awk -F '\t' '
    /^ # / { p++ }
    /^Statistics\t/ { table = 1; next }
    table && rows < p {
      rows++; v = $5 < 0 ? -$5 : $5; if (v > worst) worst = v
    }
    END {
      if (p == 0 || rows < p) { print "no table of the model statistics"; exit 1 }
      if (worst <= 0.5) { printf "the model statistics fit (largest |t| %.3f)\n", worst; exit 0 }
      printf "the model statistics do NOT fit (largest |t| %.3f, limit 0.5)\n", worst; exit 1
    }' "$1"
}

failed=()
for name in "${names[@]}"; do
  out="$outroot/$name/out"
  rm -rf "$out"
  mkdir -p "$out"
  localize_config "examples/$name/config.txt" "$out" >"$out/config.txt"
  echo "== $name"
  status=0
  (cd "$out" && "$quelt" config.txt) </dev/null | tee "$out/console.txt" || status=$?
  if ((status != 0)); then
    echo "$name: quelt ended with status $status" >&2
    failed+=("$name")
    continue
  fi
  echo
  if [[ "$name" == *-estimation ]]; then
    runs="$(awk '$1 == "EstimationRuns" { print $2 }' "examples/$name/config.txt")"
    if verdict="$(check_convergence "$out/console.txt" "$runs")"; then
      echo "$name: $verdict"
    else
      echo "$name: $verdict" >&2
      failed+=("$name")
    fi
  fi
  if [[ "$name" == *-gof ]]; then
    runname="$(awk '$1 == "RunName" { print $2 }' "examples/$name/config.txt")"
    if verdict="$(check_fit "$out/gof-$runname.txt")"; then
      echo "$name: $verdict"
    else
      echo "$name: $verdict" >&2
      failed+=("$name")
    fi
  fi
  echo "$name: results in $out/"
done

if ((${#failed[@]} > 0)); then
  echo "examples/run.sh: failed: ${failed[*]}" >&2
  exit 1
fi
