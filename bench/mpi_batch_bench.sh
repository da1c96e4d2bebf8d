#!/usr/bin/env bash
# A batch of small estimations over the ranks of an MPI job on this machine: wall time
# against the CPU time of all ranks divided by the number of ranks (1.0 when the batch
# keeps every rank busy and the dealing costs nothing).
#
#   bash bench/mpi_batch_bench.sh [RUNS [RANKS]]     (defaults 200 and 8)
#
# Environment: QUELT (default build/quelt, built with MPI), WORK (default a temporary
# folder, removed at the end).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-200}"
ranks="${2:-8}"
quelt="$(realpath "${QUELT:-$root/build/quelt}")"
work="${WORK:-$(mktemp -d)}"
[[ -n "${WORK:-}" ]] || trap 'rm -rf "$work"' EXIT
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_btl=self,vader
mkdir -p "$work/out"
cd "$work"
: >list.txt
for i in $(seq "$runs"); do
  sed "s#^\(OutputDirectory\) .*#\1 out#; s#^\(RunName\) .*#\1 run$i#; s# examples/# $root/examples/#g;
       s#^\(Phase3Steps\) .*#\1 1000#; s#^\(MultiplicationFactor\) .*#\1 5#; s#^\(EstimationRuns\) .*#\1 1#" \
    "$root/examples/directed-estimation/config.txt" >"run$i.txt"
  echo "--seed $i run$i.txt" >>list.txt
done
TIMEFORMAT="%R %U %S"
{ time mpirun --oversubscribe --bind-to none -n "$ranks" "$quelt" --quiet --batch list.txt >console.txt 2>stderr.txt; } 2>times.txt
read -r wall user sys <times.txt
completed="$(grep -c ': \(converged\|not converged\), ' console.txt || true)"
runsum="$(sed -nE 's/^run [0-9]+ of [0-9]+: .*, ([0-9.]+) s, .*/\1/p' console.txt | awk '{ s += $1 } END { printf "%.2f", s }')"
awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$ranks" -v n="$runs" -v c="$completed" -v rs="$runsum" 'BEGIN {
  cpu = u + s
  printf "batch of %d estimations over %d ranks: %d completed\n", n, r, c
  printf "wall %.2f s, CPU of all ranks %.2f s, CPU / ranks %.2f s, wall / (CPU / ranks) %.3f\n", w, cpu, cpu / r, w / (cpu / r)
  printf "sum of the runs'"'"' own seconds %.2f s, sum / ranks %.2f s, wall / (sum / ranks) %.3f\n", rs, rs / r, w / (rs / r)
}'
