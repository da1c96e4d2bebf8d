# A stand-in engine for the tasks' plumbing: "init" records its arguments into the
# configuration it writes, "effects" prints the catalogue fixture, a run copies the fixture
# results of its task into the output folder under the run name.

fake_quelt <- function() {
  dir <- tempfile("quelt-fake-")
  dir.create(dir)
  fixtures <- normalizePath(fixture())
  script <- file.path(dir, "quelt")
  writeLines(c(
    "#!/bin/sh",
    sprintf("FIX='%s'", fixtures),
    "case \"$1\" in",
    "  effects)",
    "    kind=$2; cat \"$FIX/effects-$kind.json\"; exit 0 ;;",
    "  init)",
    "    shift; out=''; task=''; odir=''; run=''; all=$(mktemp); printf '%s\\n' \"$@\" > \"$all\"",
    "    while [ $# -gt 0 ]; do",
    "      case \"$1\" in",
    "        -o) out=$2 ;;",
    "        --task) task=$2 ;;",
    "        --output-dir) odir=$2 ;;",
    "        --run-name) run=$2 ;;",
    "      esac",
    "      shift",
    "    done",
    "    printf 'TASK %s\\nOUT %s\\nRUN %s\\n' \"$task\" \"$odir\" \"$run\" > \"$out\"",
    "    mv \"$all\" \"$out.args\"",
    "    exit 0 ;;",
    "  stats)",
    "    printf 'ArcA\\t12.000000\\nSender-A-sex\\t5.000000\\n'; exit 0 ;;",
    "  --seed)",
    "    cfg=$3",
    "    task=$(sed -n 's/^TASK //p' \"$cfg\"); odir=$(sed -n 's/^OUT //p' \"$cfg\")",
    "    run=$(sed -n 's/^RUN //p' \"$cfg\")",
    "    case $task in estimation) f=est ;; gof) f=gof ;; *) f=sim ;; esac",
    "    for src in \"$FIX/$f\"/*; do",
    "      base=$(basename \"$src\" | sed \"s/-$f\\./-$run./\")",
    "      cp \"$src\" \"$odir/$base\"",
    "    done",
    "    echo 'update' > fake-update.txt",
    "    echo 'progress line'",
    "    echo 'quelt: warning: a tolerated oddity' >&2",
    "    exit 0 ;;",
    "esac",
    "echo 'quelt: error: unexpected call' >&2",
    "exit 1"), script)
  Sys.chmod(script, "0755")
  normalizePath(script)
}

# The arguments quelt init received for the configuration of a result.
init_args <- function(obj) readLines(paste0(obj$files$config, ".args"))

option_value <- function(args, option) {
  i <- which(args == option)
  if (length(i) == 0L) return(NULL)
  args[i + 1L]
}
