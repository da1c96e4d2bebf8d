# Finding and calling the quelt command-line program.

.quelt_cache <- new.env(parent = emptyenv())

.executable <- function(path) {
  nzchar(path) && file.exists(path) && !dir.exists(path) &&
    file.access(path, 1L) == 0L
}

quelt_path <- function(error = TRUE) {
  fail <- function(msg) {
    if (error) stop(msg, call. = FALSE)
    ""
  }
  opt <- getOption("quelt.path")
  if (!is.null(opt)) {
    if (!is.character(opt) || length(opt) != 1L || is.na(opt)) {
      return(fail("options(quelt.path) must be one file path"))
    }
    opt <- path.expand(opt)
    if (!.executable(opt)) {
      return(fail(sprintf("options(quelt.path) names \"%s\", which is not an executable file", opt)))
    }
    return(normalizePath(opt))
  }
  env <- Sys.getenv("QUELT", unset = "")
  if (nzchar(env)) {
    env <- path.expand(env)
    if (!.executable(env)) {
      return(fail(sprintf("the environment variable QUELT names \"%s\", which is not an executable file", env)))
    }
    return(normalizePath(env))
  }
  onpath <- unname(Sys.which("quelt"))
  if (nzchar(onpath) && .executable(onpath)) return(normalizePath(onpath))
  fail(paste0(
    "cannot find the quelt program: set options(quelt.path = \"/path/to/quelt\"), ",
    "or the environment variable QUELT, or put quelt on the PATH"))
}

# The words of a launcher command put in front of the engine ("mpirun -n 8"); NULL for
# none. Words are separated by white space, without quoting.
.launcher_words <- function(launcher) {
  if (is.null(launcher)) return(NULL)
  if (!is.character(launcher) || length(launcher) != 1L || is.na(launcher) ||
      !nzchar(trimws(launcher))) {
    stop("launcher must be one command line, e.g. \"mpirun -n 8\"", call. = FALSE)
  }
  words <- strsplit(trimws(launcher), "[[:space:]]+")[[1L]]
  if (!nzchar(Sys.which(words[1L]))) {
    stop(sprintf("launcher: cannot find the program \"%s\"", words[1L]), call. = FALSE)
  }
  words
}

# Runs the engine with the arguments, behind the launcher's words when given; standard
# output and standard error go to the files given (or to the R console when NULL). A run
# writes its parameter update files into its working directory, so `wd` (the run folder)
# becomes the working directory for the call. Returns the exit status.
.quelt_exec <- function(args, stdout_file = NULL, stderr_file = NULL, path = quelt_path(),
                        wd = NULL, launcher = NULL) {
  out <- if (is.null(stdout_file)) "" else stdout_file
  err <- if (is.null(stderr_file)) "" else stderr_file
  if (!is.null(wd)) {
    old <- setwd(wd)
    on.exit(setwd(old), add = TRUE)
  }
  command <- path
  args <- shQuote(args)
  if (length(launcher)) {
    command <- launcher[1L]
    args <- c(shQuote(launcher[-1L]), shQuote(path), args)
  }
  status <- suppressWarnings(system2(command, args, stdout = out, stderr = err))
  if (is.null(status)) status <- 0L
  as.integer(status)
}

# Runs the engine and returns its standard output as lines; stops with the engine's own
# error lines when it fails.
.quelt_output <- function(args, what, path = quelt_path()) {
  out <- tempfile("quelt-out-")
  err <- tempfile("quelt-err-")
  on.exit(unlink(c(out, err)), add = TRUE)
  status <- .quelt_exec(args, out, err, path = path)
  if (status != 0L) .engine_failed(what, status, err)
  readLines(out, warn = FALSE)
}

.engine_failed <- function(what, status, stderr_file) {
  lines <- if (file.exists(stderr_file)) readLines(stderr_file, warn = FALSE) else character()
  lines <- lines[nzchar(trimws(lines))]
  # The engine's own lines ("quelt: error: ...", "quelt: <what is wrong>" before a usage
  # line) say why; the usage line alone does not.
  shown <- lines[startsWith(lines, "quelt:")]
  if (length(shown) == 0L) shown <- lines[grepl("error|warning|usage", lines, ignore.case = TRUE)]
  if (length(shown) == 0L) shown <- utils::tail(lines, 5L)
  stop(sprintf("quelt %s failed (exit status %d)%s", what, status,
               if (length(shown)) paste0(":\n", paste(shown, collapse = "\n")) else ""),
       call. = FALSE)
}

quelt_available <- function() {
  path <- quelt_path(error = FALSE)
  if (!nzchar(path)) return(FALSE)
  key <- paste0("available:", path)
  if (!is.null(.quelt_cache[[key]])) return(.quelt_cache[[key]])
  out <- tempfile("quelt-probe-")
  on.exit(unlink(out), add = TRUE)
  status <- .quelt_exec(c("effects", "directed", "--json"), out, out, path = path)
  ok <- status == 0L && isTRUE(tryCatch({
    x <- jsonlite::fromJSON(out, simplifyVector = TRUE)
    is.data.frame(x) && "label" %in% names(x)
  }, error = function(e) FALSE))
  # The whole way once: quelt init, a run, its results file.
  assign(key, FALSE, envir = .quelt_cache)
  if (ok) {
    dir <- tempfile("quelt-probe-")
    on.exit(unlink(dir, recursive = TRUE), add = TRUE)
    ok <- isTRUE(tryCatch({
      suppressWarnings(quelt_simulate(3, effects = "EdgeA", samples = 1, proposals = 1,
                                      burn_in = 0, degree_distributions = FALSE,
                                      geodesic_distributions = FALSE, clustering = FALSE,
                                      seed = 1, dir = dir))
      TRUE
    }, error = function(e) FALSE))
  }
  assign(key, ok, envir = .quelt_cache)
  ok
}
