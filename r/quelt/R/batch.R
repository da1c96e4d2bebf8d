# A batch of prepared runs done by one call of the engine (quelt --batch LIST), on one
# machine or, behind a launcher such as "mpirun -n 8", over the ranks of an MPI job.

print.quelt_run <- function(x, ...) {
  cat(sprintf("quelt %s run \"%s\", not run yet (seed %.0f), in %s\n", x$task, x$run_name,
              x$seed, x$dir))
  invisible(x)
}

quelt_batch <- function(runs, launcher = getOption("quelt.launcher"), dir = NULL,
                        verbose = FALSE) {
  if (inherits(runs, "quelt_run")) runs <- list(runs)
  if (!is.list(runs) || length(runs) == 0L ||
      !all(vapply(runs, inherits, TRUE, what = "quelt_run"))) {
    stop("runs must be a list of runs prepared with run = FALSE", call. = FALSE)
  }
  verbose <- .check_flag(verbose, "verbose")
  launcher <- .launcher_words(launcher)
  configs <- vapply(runs, function(p) normalizePath(p$files$config), "")
  if (anyDuplicated(configs)) {
    stop(sprintf("runs: the run \"%s\" is given twice", configs[anyDuplicated(configs)]),
         call. = FALSE)
  }
  dir <- .run_folder(dir)
  list_file <- file.path(dir, "batch.txt")
  writeLines(sprintf("--seed %.0f %s", vapply(runs, function(p) p$seed, 0), configs), list_file)
  console <- file.path(dir, "console-batch.txt")
  errfile <- file.path(dir, "stderr-batch.txt")
  status <- .quelt_exec(c("--batch", list_file), if (verbose) NULL else console, errfile,
                        wd = dir, launcher = launcher)
  # A batch the engine refused, or a command line it did not take, ran nothing.
  if (!verbose && !any(grepl("^==== Batch of ", readLines(console, warn = FALSE)))) {
    .engine_failed("batch", status, errfile)
  }
  .pass_warnings(errfile)
  lapply(runs, function(p) {
    results <- file.path(p$dir, paste0("results-", p$run_name, ".json"))
    if (!file.exists(results)) {
      return(simpleError(sprintf("quelt run \"%s\" failed (see %s)", p$run_name, errfile)))
    }
    p$files$console <- if (verbose) NULL else console
    p$files$stderr <- errfile
    .finish(.results_of(p), p$call)
  })
}
