# Reading the engine's results-<run>.json, trace-<run>.txt and distribution files.

quelt_read <- function(path, run_name = NULL) {
  if (!is.character(path) || length(path) != 1L || is.na(path)) {
    stop("path must be one results file or run folder", call. = FALSE)
  }
  if (dir.exists(path)) {
    dir <- path
    if (is.null(run_name)) {
      found <- list.files(dir, pattern = "^results-.*\\.json$")
      if (length(found) == 0L) stop(sprintf("path: no results-*.json in \"%s\"", dir), call. = FALSE)
      if (length(found) > 1L) {
        stop(sprintf("path: \"%s\" holds several runs (%s); give run_name", dir,
                     paste(sub("^results-(.*)\\.json$", "\\1", found), collapse = ", ")), call. = FALSE)
      }
      run_name <- sub("^results-(.*)\\.json$", "\\1", found)
    }
    results <- file.path(dir, paste0("results-", run_name, ".json"))
  } else {
    results <- path
    dir <- dirname(path)
    if (is.null(run_name)) run_name <- sub("^results-(.*)\\.json$", "\\1", basename(path))
  }
  if (!file.exists(results)) stop(sprintf("path: no file \"%s\"", results), call. = FALSE)
  trace <- file.path(dir, paste0("trace-", run_name, ".txt"))
  .read_run(normalizePath(results), if (file.exists(trace)) normalizePath(trace) else NULL,
            normalizePath(dir), run_name)
}

# A trace is the one the run of the results file wrote when it has the size that run
# recorded: a later run of the same name rewrites the trace from its start, and one stopped
# before its end leaves a trace of another size (and no results file).
.check_trace <- function(trace_path, results_path, r) {
  if (is.null(trace_path)) return(invisible())
  bytes <- r$estimation$traceBytes
  if (is.null(bytes) || !is.numeric(bytes) || length(bytes) != 1L || is.na(bytes)) return(invisible())
  size <- file.size(trace_path)
  if (!isTRUE(size == bytes)) {
    stop(sprintf(paste0("trace file \"%s\" is not the one of the run in \"%s\": it holds %s bytes where that ",
                        "run wrote %s (a later run of the same name rewrote it, perhaps one stopped before its ",
                        "end)"),
                 trace_path, results_path, format(size, scientific = FALSE),
                 format(bytes, scientific = FALSE)), call. = FALSE)
  }
  invisible()
}

.num <- function(x) {
  if (is.null(x)) return(numeric())
  if (is.list(x)) x <- vapply(x, function(v) if (is.null(v)) NA_real_ else as.numeric(v), 0)
  as.numeric(x)
}

.matrix_of <- function(x, ncol = NULL) {
  if (is.null(x) || length(x) == 0L) return(matrix(numeric(), 0L, if (is.null(ncol)) 0L else ncol))
  if (is.matrix(x)) return(matrix(as.numeric(x), nrow(x)))
  if (is.list(x)) {
    rows <- lapply(x, .num)
    return(do.call(rbind, rows))
  }
  matrix(as.numeric(x), 1L)
}

# An array of objects as a data frame with the columns wanted (missing ones NA), extra
# columns kept.
.frame_of <- function(x, columns) {
  if (is.null(x) || length(x) == 0L) {
    df <- as.data.frame(stats::setNames(replicate(length(columns), logical(), simplify = FALSE), columns))
    return(df)
  }
  if (!is.data.frame(x)) {
    x <- lapply(x, function(r) lapply(r, function(v) if (is.null(v)) NA else v))
    x <- do.call(rbind, lapply(x, function(r) as.data.frame(r, stringsAsFactors = FALSE)))
  }
  for (col in setdiff(columns, names(x))) x[[col]] <- NA
  x[c(columns, setdiff(names(x), columns))]
}

.read_results_json <- function(path) {
  tryCatch(jsonlite::fromJSON(path, simplifyVector = TRUE),
           error = function(e) stop(sprintf("cannot read the results file \"%s\": %s",
                                            path, conditionMessage(e)), call. = FALSE))
}

.read_trace <- function(path) {
  if (is.null(path) || !file.exists(path)) return(NULL)
  lines <- readLines(path, warn = FALSE)
  if (length(lines) < 1L) return(NULL)
  utils::read.delim(text = lines, check.names = FALSE, stringsAsFactors = FALSE)
}

.read_run <- function(results_path, trace_path, dir, run_name) {
  r <- .read_results_json(results_path)
  task <- r$task
  if (is.null(task) || !task %in% c("simulation", "estimation", "gof")) {
    stop(sprintf("results file \"%s\": unknown task \"%s\"", results_path, format(task)), call. = FALSE)
  }
  model <- .frame_of(r$model, c("label", "block", "kind", "value", "lambda"))
  model$value <- .num(model$value)
  model$lambda <- .num(model$lambda)
  obj <- list(task = task, kind = r$networkKind, directed = identical(r$networkKind, "directed"),
              n = r$actorCount, seed = r$seed, version = r$version,
              run_name = if (is.null(r$runName)) run_name else r$runName,
              settings = r$settings, inputs = r$inputs, model = model, results = r,
              dir = dir, files = list(results = results_path, trace = trace_path))
  if (task == "estimation") {
    e <- r$estimation
    pars <- .frame_of(e$parameters, c("label", "block", "observed", "estimate", "se", "t", "mcError", "ess"))
    for (col in c("observed", "estimate", "se", "t", "mcError", "ess")) pars[[col]] <- .num(pars[[col]])
    cov <- .matrix_of(e$covariance, nrow(pars))
    if (nrow(cov) != nrow(pars) || ncol(cov) != nrow(pars)) {
      cov <- matrix(NA_real_, nrow(pars), nrow(pars))
    }
    dimnames(cov) <- list(pars$label, pars$label)
    .check_trace(trace_path, results_path, r)
    runs <- .frame_of(e$runs, c("run", "converged", "degenerate", "maxAbsT", "overallRatio"))
    # Whether a failed check was noise or distance, and the automatic mode's choices.
    obj$failure <- if (is.character(e$failure)) e$failure else NA_character_
    obj$automatic <- e$automatic
    if (is.data.frame(runs$seconds)) {
      secs <- runs$seconds
      runs$seconds <- NULL
      runs <- cbind(runs, stats::setNames(secs, paste0("seconds.", names(secs))))
    }
    obj$converged <- isTRUE(e$converged)
    # Why the last run was degenerate, when it was: the statistics that did not vary in
    # phase 1, or the linearly dependent ones.
    last <- if (nrow(runs)) runs[nrow(runs), , drop = FALSE] else NULL
    obj$degenerate <- !is.null(last) && isTRUE(as.logical(last$degenerate))
    obj$degenerate_reason <- if (obj$degenerate && !is.null(last$degenerateReason) &&
                                   !is.na(last$degenerateReason[[1]])) {
      as.character(last$degenerateReason[[1]])
    } else NA_character_
    obj$runs_done <- if (is.null(e$runsDone)) nrow(runs) else e$runsDone
    obj$runs <- runs
    obj$parameters <- pars
    obj$covariance <- cov
    obj$trace <- .read_trace(trace_path)
    if (!is.null(r$gof)) obj$gof <- .gof_part(r$gof)
    class(obj) <- c("quelt_fit", "quelt_result")
  } else if (task == "gof") {
    obj <- c(obj, .gof_part(r$gof))
    class(obj) <- c("quelt_gof", "quelt_result")
  } else {
    s <- r$simulation
    st <- .frame_of(s$statistics, c("label", "mean", "sd"))
    st$mean <- .num(st$mean)
    st$sd <- .num(st$sd)
    vals <- .matrix_of(s$values, nrow(st))
    if (ncol(vals) == nrow(st)) colnames(vals) <- st$label
    obj$samples <- if (is.null(s$samples)) nrow(vals) else s$samples
    obj$acceptance_rate <- if (is.null(s$acceptanceRate)) NA_real_ else .num(s$acceptanceRate)
    obj$acceptance_rates <- .num(s$acceptanceRates)
    obj$statistics <- st
    obj$values <- vals
    obj$distributions <- .simulation_distributions(dir, run_name, obj$directed)
    class(obj) <- c("quelt_sim", "quelt_result")
  }
  obj
}

.gof_part <- function(g) {
  rows <- c("label", "observed", "mean", "sd", "t")
  fix <- function(df) {
    for (col in rows[-1]) df[[col]] <- .num(df[[col]])
    df
  }
  st <- fix(.frame_of(g$statistics, rows))
  ft <- fix(.frame_of(g$features, rows))
  sim <- .matrix_of(g$simulated, nrow(st))
  if (ncol(sim) == nrow(st)) colnames(sim) <- st$label
  simf <- .matrix_of(g$simulatedFeatures, nrow(ft))
  if (ncol(simf) == nrow(ft)) colnames(simf) <- ft$label
  dists <- list()
  for (nm in names(g$distributions)) {
    d <- g$distributions[[nm]]
    obs <- .num(d$observed)
    simd <- .matrix_of(d$simulated, length(obs))
    k <- max(length(obs), ncol(simd))
    cn <- .distribution_columns(nm, k)
    if (length(obs) == k) names(obs) <- cn
    if (ncol(simd) == k) colnames(simd) <- cn
    dists[[nm]] <- list(observed = obs, simulated = simd)
  }
  list(samples = if (is.null(g$samples)) nrow(sim) else g$samples,
       after_estimation = isTRUE(g$afterEstimation),
       statistics = st, features = ft, simulated = sim, simulated_features = simf,
       distributions = dists)
}

# Column names of a distribution: degrees from 0; geodesic distances from 1, the last
# entry counting the pairs with no path; the four geodesic quartiles G25 to G100.
.distribution_columns <- function(name, k) {
  if (k == 0L) return(character())
  if (grepl("quartile", name, ignore.case = TRUE) && k == 4L) return(c("G25", "G50", "G75", "G100"))
  if (grepl("geodesic", name, ignore.case = TRUE)) return(c(seq_len(k - 1L), "none")[seq_len(k)])
  if (grepl("degree", name, ignore.case = TRUE)) return(as.character(seq_len(k) - 1L))
  as.character(seq_len(k))
}

# The rows after the last header line of a sample file written per sample.
.sample_rows <- function(path) {
  if (!file.exists(path)) return(NULL)
  lines <- readLines(path, warn = FALSE)
  lines <- lines[nzchar(trimws(lines))]
  header <- grep("^[[:space:]]*[A-Za-z]", lines)
  if (length(header) == 0L) return(NULL)
  last <- max(header)
  names <- strsplit(trimws(lines[last]), "[[:space:]]+")[[1]]
  body <- lines[-seq_len(last)]
  body <- body[!grepl("^[[:space:]]*[*A-Za-z]", body)]
  m <- if (length(body)) {
    do.call(rbind, lapply(strsplit(trimws(body), "[[:space:]]+"), as.numeric))
  } else matrix(numeric(), 0L, length(names))
  if (ncol(m) == length(names)) colnames(m) <- names
  m
}

.simulation_distributions <- function(dir, run_name, directed) {
  out <- list()
  f <- function(stem, net) file.path(dir, paste0(stem, net, "-", run_name, ".txt"))
  for (net in c("A", "B")) {
    deg <- .sample_rows(f("degree-distribution", net))
    if (!is.null(deg)) {
      if (directed) {
        k <- ncol(deg) %/% 2L
        ind <- deg[, seq_len(k), drop = FALSE]
        outd <- deg[, k + seq_len(k), drop = FALSE]
        colnames(ind) <- colnames(outd) <- as.character(seq_len(k) - 1L)
        out[[paste0("inDegree", net)]] <- ind
        out[[paste0("outDegree", net)]] <- outd
      } else {
        colnames(deg) <- as.character(seq_len(ncol(deg)) - 1L)
        out[[paste0("degree", net)]] <- deg
      }
    }
  }
  for (net in c("A", "B")) {
    geo <- .sample_rows(f("geodesic-distribution", net))
    if (!is.null(geo)) {
      colnames(geo) <- .distribution_columns("geodesic", ncol(geo))
      out[[paste0("geodesic", net)]] <- geo
    }
  }
  for (net in c("A", "B")) {
    cl <- .sample_rows(f("cluster-giant", net))
    if (!is.null(cl)) out[[paste0("clustering", net)]] <- as.data.frame(cl)
  }
  out
}
