#!/usr/bin/env bash
# The chains of one run over the ranks of an MPI job on this machine, against the same run
# on one process: a run of TASK (gof or simulation) on two random directed networks of N
# actors (mean degree about 10, Pajek files), K chains, once on one process with K
# threads and once over R ranks of K / R threads. Prints both wall times, whether the two
# runs wrote the same files (the run times and thread count of the results file left
# out), and the share of the MPI run's wall time its ranks spent waiting for each other
# and exchanging the chains' outputs (QUELT_MPI_TIMES).
#
#   bash bench/mpi_chains_bench.sh [TASK [N [K [R [SAMPLES]]]]]   (defaults gof 10000 60 4 600)
#
# Environment: QUELT (default build/quelt, built with MPI), WORK (default a temporary
# folder, removed at the end).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
task="${1:-gof}"
n="${2:-10000}"
chains="${3:-60}"
ranks="${4:-4}"
samples="${5:-600}"
quelt="$(realpath "${QUELT:-$root/build/quelt}")"
work="${WORK:-$(mktemp -d)}"
[[ -n "${WORK:-}" ]] || trap 'rm -rf "$work"' EXIT
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_btl=self,vader
cd "$work"

# Two random directed networks, about 10 n arcs each.
for net in A B; do
  awk -v n="$n" -v seed="$([[ $net == A ]] && echo 1 || echo 2)" 'BEGIN {
    srand(seed); print "*Vertices " n; print "*Arcs"
    for (k = 0; k < 10 * n; k++) { i = int(rand() * n) + 1; j = int(rand() * n) + 1; if (i != j) print i, j }
  }' >"net$net.net"
done
proposals=$((samples * 20 * n))
"$quelt" init --task "$task" --kind directed --network-a netA.net --network-b netB.net \
  --effect ArcA=-6.9 --effect ReciprocityA=1 --effect ArcB=-6.9 --effect ArcAB=1 \
  --samples "$samples" --proposals "$proposals" --burn-in $((40 * n)) --output-dir out \
  --run-name bench -o config.txt >/dev/null

tree_text() {
  local f
  (cd "$1" && find . -type f | LC_ALL=C sort | while read -r f; do
    echo "== $f"
    sed -E '/"phase[123]": /d; /^  "threads": /d' "$f"
  done)
}

TIMEFORMAT="%R"
for how in one mpi; do
  rm -rf "$how"
  mkdir -p "$how/out"
  cp config.txt netA.net netB.net "$how/"
  if [[ "$how" == one ]]; then
    { time (cd one && "$quelt" --seed 1 --quiet --chains "$chains" --threads "$chains" config.txt >console.txt 2>stderr.txt); } 2>time-one.txt
  else
    { time (cd mpi && QUELT_MPI_TIMES=1 mpirun --oversubscribe --bind-to none -n "$ranks" "$quelt" --seed 1 --quiet \
      --chains "$chains" --threads $((chains / ranks)) config.txt >console.txt 2>stderr.txt); } 2>time-mpi.txt
  fi
done
same="different files"
[[ "$(tree_text one/out; cat one/console.txt)" == "$(tree_text mpi/out; cat mpi/console.txt)" ]] &&
  same="the same files and console"
wall_one="$(cat time-one.txt)"
wall_mpi="$(cat time-mpi.txt)"
times="$(grep '^quelt: .* ranks of' mpi/stderr.txt || true)"
echo "$task of $n actors, $chains chains: one process $wall_one s; $ranks ranks of $((chains / ranks)) threads $wall_mpi s; $same"
echo "$times"
waiting="$(sed -nE 's/.* ([0-9.]+) s waiting.*/\1/p' <<<"$times")"
exchanging="$(sed -nE 's/.* ([0-9.]+) s exchanging.*/\1/p' <<<"$times")"
awk -v w="$wall_mpi" -v a="${waiting:-0}" -v b="${exchanging:-0}" 'BEGIN {
  printf "waiting %.1f%% and exchanging %.1f%% of the wall time\n", 100 * a / w, 100 * b / w
}'
