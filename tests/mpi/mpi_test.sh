#!/usr/bin/env bash
# The command-line program under mpirun, with a few ranks on this machine:
#
#   mpi_test.sh same_bytes EXAMPLE   a run of the example (shortened) on 4 chains with a
#                                    fixed seed: the same files and console without mpirun
#                                    and with the chains over 1, 2 and 3 ranks
#   mpi_test.sh failed_run           runs over 3 ranks that cannot read an input or write
#                                    their files: one error line (rank 0's), no file, a
#                                    prompt end
#   mpi_test.sh inputs_once          a run over 3 ranks whose network A is a pipe, which
#                                    can be read once: rank 0 reads the inputs for all
#   mpi_test.sh batch                a batch with a failing member over 3 ranks: the others
#                                    complete with the files of the same batch on one
#                                    process, one summary line per run, exit status 1
#   mpi_test.sh refused              a batch whose runs would write one file: refused
#                                    before any starts, under mpirun and without it
#   mpi_test.sh commands_once        init, check, effects, stats, help and --version over 3
#                                    ranks: rank 0 alone prints, as without mpirun
#   mpi_test.sh killed_rank          a rank killed in the middle of a batch and of a single
#                                    run: the job ends with a message naming the rank, no
#                                    results file claims a completed run
#
# Environment: QUELT (the program), WORK (a folder of its own, emptied), MPIRUN, and
# QUELT_HAVE_MPI (ON when the program was built with MPI; the tests are skipped otherwise,
# exit status 77).
set -euo pipefail
mode="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
[[ "${QUELT_HAVE_MPI:-OFF}" == ON ]] || { echo "built without MPI: skipped"; exit 77; }
quelt="$QUELT"
work="$WORK"
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# No network interfaces are needed between ranks of one machine.
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
unset QUELT_SEED
mpirun=("${MPIRUN:-mpirun}" --oversubscribe --bind-to none)
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The configuration of example $1 with output directory $2, its input paths absolute and
# its runs shortened by the settings "LABEL VALUE" that follow.
example_config() {
  local name="$1" out="$2"
  shift 2
  local script="s#^\\(OutputDirectory\\) .*#\\1 $out#; s# examples/# $root/examples/#g"
  local setting
  for setting in "$@"; do
    script+="; s#^${setting%% *} .*#$setting#"
  done
  sed "$script" "$root/examples/$name/config.txt"
}

short_settings=("Phase3Steps 200" "MultiplicationFactor 1" "SubPhases 2" "EstimationRuns 1"
                "Samples 40" "Proposals 20000" "BurnIn 20000")

# Every file under folder $1 with its contents, the run times and thread count of the
# results file left out.
tree_text() {
  local f
  (cd "$1" && find . -type f | LC_ALL=C sort | while read -r f; do
    echo "== $f"
    sed -E '/"phase[123]": /d; /^  "threads": /d' "$f"
  done)
}

case "$mode" in
same_bytes)
  name="$2"
  ref=""
  for ranks in 0 1 2 3; do
    dir="ranks$ranks"
    mkdir -p "$dir/out"
    example_config "$name" out "${short_settings[@]}" >"$dir/config.txt"
    if ((ranks == 0)); then
      (cd "$dir" && "$quelt" --seed 7 --chains 4 --threads 2 config.txt >console.txt 2>stderr.txt) ||
        fail "$name: the run without mpirun failed"
    else
      (cd "$dir" && "${mpirun[@]}" -n "$ranks" "$quelt" --seed 7 --chains 4 --threads 1 config.txt \
        >console.txt 2>stderr.txt) ||
        { cat "$dir/stderr.txt" >&2; fail "$name: the run over $ranks ranks failed"; }
    fi
    ls "$dir/out"/results-*.json >/dev/null || fail "$name: no results file over $ranks ranks"
    text="$(tree_text "$dir")"
    if [[ -z "$ref" ]]; then
      ref="$text"
    elif [[ "$text" != "$ref" ]]; then
      diff <(echo "$ref") <(echo "$text") | head -20 >&2
      fail "$name: the files over $ranks ranks differ from those without mpirun"
    fi
  done
  echo "$name: the same files and console without mpirun and over 1, 2 and 3 ranks"
  ;;

failed_run)
  mkdir -p out
  example_config directed-estimation missing-folder "${short_settings[@]}" >no-folder.txt
  example_config directed-estimation out "${short_settings[@]}" |
    sed 's#^\(ObservedNetworkB\) .*#\1 missing.txt#' >no-network.txt
  for case in "no-folder.txt:cannot open output file missing-folder/" "no-network.txt:missing.txt"; do
    config="${case%%:*}"
    status=0
    timeout 15 "${mpirun[@]}" -n 3 "$quelt" --seed 1 --chains 3 "$config" >console.txt 2>stderr.txt || status=$?
    ((status != 0 && status != 124)) || fail "$config: the run ended with status $status"
    [[ "$(grep -c '^quelt: error: ' stderr.txt)" == 1 ]] || { cat stderr.txt >&2; fail "$config: not one error line"; }
    grep -q "^quelt: error: .*${case#*:}" stderr.txt || fail "$config: the error names no file"
    ! grep -q "ended the run alone" stderr.txt || fail "$config: the ranks did not end alike"
    [[ -z "$(ls out)" && ! -e missing-folder ]] || fail "$config: files were left"
  done
  echo "failed_run: one error line and no file"
  ;;

inputs_once)
  ref=""
  for how in alone mpi; do
    mkdir -p "$how/out"
    mkfifo "$how/networkA.txt"
    example_config directed-gof out "${short_settings[@]}" |
      sed "s#^\(ObservedNetworkA\) .*#\1 networkA.txt#" >"$how/config.txt"
    # One writer, once: a second reader would wait for ever.
    cat "$root/examples/directed-gof/networkA.txt" >"$how/networkA.txt" &
    feeder=$!
    status=0
    if [[ "$how" == alone ]]; then
      (cd "$how" && timeout 30 "$quelt" --seed 5 --chains 3 config.txt >console.txt 2>stderr.txt) || status=$?
    else
      (cd "$how" && timeout 30 "${mpirun[@]}" -n 3 "$quelt" --seed 5 --chains 3 config.txt >console.txt 2>stderr.txt) ||
        status=$?
    fi
    kill "$feeder" 2>/dev/null || true
    wait "$feeder" 2>/dev/null || true
    ((status == 0)) || { cat "$how/stderr.txt" >&2; fail "$how: the run from a pipe ended with status $status"; }
    text="$(tree_text "$how/out"; cat "$how/console.txt")"
    [[ -z "$ref" || "$text" == "$ref" ]] || fail "the run over ranks from a pipe differs from the run alone"
    ref="$text"
  done
  echo "inputs_once: rank 0 read the pipe for every rank"
  ;;

batch)
  members=(directed-estimation undirected-estimation directed-gof undirected-simulation)
  for where in local mpi; do
    mkdir -p "$where"
    : >"$where/list.txt"
    for m in "${members[@]}"; do
      mkdir -p "$where/out-$m"
      example_config "$m" "out-$m" "${short_settings[@]}" >"$where/$m.txt"
      echo "$m.txt" >>"$where/list.txt"
    done
    # The failing member: a network file that does not exist.
    example_config directed-gof out-broken "${short_settings[@]}" |
      sed 's#^\(ObservedNetworkA\) .*#\1 missing.txt#' >"$where/broken.txt"
    mkdir -p "$where/out-broken"
    printf '# the batch\n\nbroken.txt\n' >"$where/more.txt"
    status=0
    if [[ "$where" == local ]]; then
      (cd "$where" && "$quelt" --seed 3 --quiet --batch list.txt --batch more.txt >console.txt 2>stderr.txt) || status=$?
    else
      (cd "$where" && "${mpirun[@]}" -n 3 "$quelt" --seed 3 --quiet --batch list.txt --batch more.txt \
        >console.txt 2>stderr.txt) || status=$?
    fi
    ((status != 0)) || fail "$where: a batch with a failing run ended with status 0"
    grep -q 'quelt: error: .*missing.txt' "$where/stderr.txt" || fail "$where: no error line for the failing run"
    summary="$(sed -n '/^==== Batch of 5 runs: 4 completed, 1 failed ====$/,$p' "$where/console.txt")"
    [[ -n "$summary" ]] || { cat "$where/console.txt" >&2; fail "$where: no batch summary"; }
    for i in 1 2 3 4; do
      m="${members[$((i - 1))]}"
      grep -Eq "^run $i of 5: $m.txt: (converged|not converged|completed), [0-9.]+ s, out-$m/results-.*\.json$" \
        <<<"$summary" || { echo "$summary" >&2; fail "$where: no summary line for $m"; }
    done
    grep -Eq '^run 5 of 5: broken.txt: failed, [0-9.]+ s, no results file$' <<<"$summary" ||
      fail "$where: no summary line for the failing run"
    [[ -z "$(ls "$where/out-broken")" ]] || fail "$where: the failing run left files"
    # The update files of the working directory hold the estimates of one of the estimations.
    ls "$where"/*.duon >/dev/null || fail "$where: no update files"
    rm -f "$where"/*.duon "$where"/console.txt "$where"/stderr.txt
  done
  # Each run as alone: the same files whichever rank did it. The console blocks come in the
  # order the runs end, so only the files are compared.
  diff <(tree_text local) <(tree_text mpi) >/dev/null || fail "the batch over ranks wrote other files than on one process"
  echo "batch: a failing run leaves the others whole, locally and over 3 ranks"
  ;;

refused)
  mkdir -p out
  example_config directed-simulation out "${short_settings[@]}" >a.txt
  example_config directed-simulation out "${short_settings[@]}" | sed 's#^\(RunName\) .*#\1 other#' >b.txt
  # c.txt writes the files of a.txt.
  example_config directed-simulation ./out/../out "${short_settings[@]}" >c.txt
  for how in local mpi; do
    status=0
    if [[ "$how" == local ]]; then
      "$quelt" --seed 1 a.txt b.txt c.txt >console.txt 2>stderr.txt || status=$?
    else
      "${mpirun[@]}" -n 2 "$quelt" --seed 1 a.txt b.txt c.txt >console.txt 2>stderr.txt || status=$?
    fi
    ((status == 1)) || fail "$how: a batch with two runs writing one file ended with status $status"
    grep -q '^quelt: error: batch: runs 1 ("a.txt") and 3 ("c.txt") would both write the file ' stderr.txt ||
      { cat stderr.txt >&2; fail "$how: no error line naming both runs"; }
    [[ -z "$(ls out)" ]] || fail "$how: a run was started"
    [[ ! -s console.txt ]] || fail "$how: a refused batch printed a console"
  done
  echo "refused: two runs writing one file stop the batch before any starts"
  ;;

killed_rank)
  # Rank $2 of the job of mpirun process $1, once it is there.
  rank_pid() {
    local parent="$1" rank="$2" child tries
    for tries in $(seq 100); do
      for child in $(pgrep -P "$parent" || true); do
        if tr '\0' '\n' <"/proc/$child/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$rank"; then
          echo "$child"
          return 0
        fi
      done
      sleep 0.05
    done
    return 1
  }
  long_settings=("Phase3Steps 200000" "EstimationRuns 1")
  for how in batch single; do
    mkdir -p "$how"
    args=()
    for m in directed-estimation undirected-estimation; do
      mkdir -p "$how/out-$m"
      example_config "$m" "out-$m" "${long_settings[@]}" >"$how/$m.txt"
      args+=("$m.txt")
      [[ "$how" == single ]] && break
    done
    cd "$how"
    timeout 60 "${mpirun[@]}" -n 2 "$quelt" --seed 2 "${args[@]}" >console.txt 2>stderr.txt &
    job=$!
    cd ..
    launcher=""
    for tries in $(seq 100); do
      launcher="$(pgrep -P "$job" || true)"
      [[ -z "$launcher" ]] || break
      sleep 0.05
    done
    [[ -n "$launcher" ]] || fail "$how: mpirun did not start"
    victim="$(rank_pid "$launcher" 1)" || fail "$how: rank 1 did not start"
    sleep 1.5
    kill -9 "$victim"
    status=0
    wait "$job" || status=$?
    ((status != 0)) || fail "$how: the job with a killed rank ended with status 0"
    ((status != 124)) || fail "$how: the job with a killed rank hung"
    grep -Eiq 'rank 1 ' "$how/stderr.txt" || { cat "$how/stderr.txt" >&2; fail "$how: no message naming rank 1"; }
    if ls "$how"/out-*/results-*.json >/dev/null 2>&1; then fail "$how: a results file claims a completed run"; fi
    ! grep -q '^==== Batch' "$how/console.txt" || fail "$how: a summary claims the batch ended"
  done
  echo "killed_rank: the job ends naming the rank, with no results file"
  ;;

commands_once)
  mkdir -p out
  example_config directed-estimation out "${short_settings[@]}" >config.txt
  init=(init --task simulation --kind directed --actors 12 --density 0.1 --effect ArcA --output-dir out
        --run-name s -o sim.txt)
  for args in "check config.txt" "effects directed" "help init" "--version" "--seed 3 stats config.txt" \
              "${init[*]}"; do
    read -r -a words <<<"$args"
    rm -f sim.txt
    status=0
    "$quelt" "${words[@]}" >alone.txt 2>alone-err.txt || status=$?
    [[ -f sim.txt ]] && cp sim.txt sim-alone.txt
    rm -f sim.txt
    mpi_status=0
    timeout 60 "${mpirun[@]}" -n 3 "$quelt" "${words[@]}" >ranks.txt 2>ranks-err.txt || mpi_status=$?
    ((status == mpi_status)) || fail "$args: status $mpi_status over 3 ranks, $status without mpirun"
    [[ -s alone.txt ]] || [[ -f sim-alone.txt ]] || fail "$args: printed nothing without mpirun"
    # check times a trial of the sampler: its rate differs from run to run.
    sed -i '/proposals\/s/d' alone.txt ranks.txt
    for stream in "" -err; do
      cmp -s "alone$stream.txt" "ranks$stream.txt" ||
        { diff "alone$stream.txt" "ranks$stream.txt" | head -10 >&2; fail "$args: printed otherwise over 3 ranks"; }
    done
    if [[ -f sim-alone.txt ]]; then
      cmp -s sim-alone.txt sim.txt || fail "$args: wrote another file over 3 ranks"
      rm -f sim-alone.txt
    fi
  done
  echo "commands_once: every command prints once over 3 ranks"
  ;;

*)
  echo "mpi_test.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac
