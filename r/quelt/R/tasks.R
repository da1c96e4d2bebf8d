# The four tasks: write the data, have quelt init write the configuration, run the engine,
# read what it wrote.

.run_folder <- function(dir) {
  if (is.null(dir)) {
    dir <- tempfile("quelt-run-")
  } else if (!is.character(dir) || length(dir) != 1L || is.na(dir) || !nzchar(dir)) {
    stop("dir must be one folder path", call. = FALSE)
  }
  if (!dir.exists(dir) && !dir.create(dir, recursive = TRUE, showWarnings = FALSE)) {
    stop(sprintf("dir: cannot create the folder \"%s\"", dir), call. = FALSE)
  }
  normalizePath(dir)
}

.check_run_name <- function(run_name) {
  if (!is.character(run_name) || length(run_name) != 1L || is.na(run_name) ||
      !grepl("^[A-Za-z0-9._-]+$", run_name) || nchar(run_name) > 63L) {
    stop("run_name must be one word of at most 63 letters, digits, '.', '_' or '-'", call. = FALSE)
  }
  run_name
}

.check_seed <- function(seed) {
  if (is.null(seed)) return(sample.int(.Machine$integer.max, 1L))
  if (!is.numeric(seed) || length(seed) != 1L || !is.finite(seed) || seed < 0 ||
      seed > 4294967295 || seed != round(seed)) {
    stop("seed must be a whole number from 0 to 4294967295", call. = FALSE)
  }
  seed
}

# The chains of a run: NULL for the engine's default (QUELT_CHAINS, else its own), or a whole
# number from 1 to 10000.
.check_chains <- function(chains) {
  if (is.null(chains)) return(NULL)
  if (!is.numeric(chains) || length(chains) != 1L || !is.finite(chains) || chains < 1 ||
      chains > 10000 || chains != round(chains)) {
    stop("chains must be a whole number from 1 to 10000", call. = FALSE)
  }
  chains
}

.check_flag <- function(x, arg) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    stop(sprintf("%s must be TRUE or FALSE", arg), call. = FALSE)
  }
  x
}

# Everything checked in R, before the engine runs: the data, the model and the settings.
.prepare <- function(task, A, B, n, directed, attributes, attribute_kinds, covariates,
                     effects, values, lambda, values_arg, settings, seed, dir, run_name) {
  run_name <- .check_run_name(run_name)
  seed <- .check_seed(seed)
  if (task == "simulation") {
    if (!is.numeric(n) || length(n) != 1L || !is.finite(n) || n < 2 || n != round(n)) {
      stop("n must be a whole number of actors, 2 or more", call. = FALSE)
    }
    if (!is.logical(directed) || length(directed) != 1L || is.na(directed)) {
      stop("directed must be TRUE or FALSE", call. = FALSE)
    }
    nets <- list(A = NULL, B = NULL, directed = directed, n = as.integer(n))
  } else {
    if (is.null(A) || is.null(B)) stop("A and B, the observed networks, are both needed", call. = FALSE)
    nets <- .network_pair(A, B, directed)
  }
  kind <- if (nets$directed) "directed" else "undirected"
  actors <- nets$actors
  # The vertex attributes of network objects (%v%), unless given by name in attributes.
  vattrs <- nets$vertex_attributes
  if (length(vattrs)) {
    if (is.null(attributes)) attributes <- list()
    if (is.data.frame(attributes) && .row_names_info(attributes) > 0L && !is.null(actors)) {
      .check_same_actors(rownames(attributes), actors, "attributes: the row names")
      attributes <- attributes[match(actors, rownames(attributes)), , drop = FALSE]
    }
    attributes <- c(as.list(attributes), vattrs[setdiff(names(vattrs), names(attributes))])
  }
  attrs <- .prepare_attributes(attributes, nets$n, attribute_kinds, actors)
  covs <- .prepare_covariates(covariates, nets$n)
  settings_args <- .settings_args(settings)
  model <- .check_model(effects, values, lambda, kind, quelt_effects(kind), attrs, covs, values_arg)
  list(task = task, kind = kind, nets = nets, attrs = attrs, covs = covs, model = model,
       settings = settings, settings_args = settings_args, seed = seed,
       dir = dir, run_name = run_name)
}

# A prepared run's folder and configuration are written; either it runs now (the task's
# object) or it waits for quelt_batch (a "quelt_run").
.run_or_keep <- function(p, run, launcher, verbose, call) {
  run <- .check_flag(run, "run")
  launcher <- .launcher_words(launcher)
  p <- .write_run(p)
  if (!run) {
    p$call <- call
    return(structure(p, class = "quelt_run"))
  }
  .finish(.run_engine(p, verbose, launcher), call)
}

# Writes the data files and the configuration into the run folder.
.write_run <- function(p) {
  dir <- .run_folder(p$dir)
  files <- list()
  args <- c("init", "--task", p$task, "--kind", p$kind)
  if (!is.null(p$nets$A)) {
    files$networkA <- .write_network(p$nets$A, file.path(dir, "networkA.txt"))
    files$networkB <- .write_network(p$nets$B, file.path(dir, "networkB.txt"))
    args <- c(args, "--network-a", files$networkA, "--network-b", files$networkB)
  }
  args <- c(args, "--actors", sprintf("%.0f", p$nets$n))
  attr_files <- .write_attributes(p$attrs, p$nets$n, dir)
  for (kind in names(attr_files)) args <- c(args, paste0("--", kind), attr_files[[kind]])
  files <- c(files, attr_files)
  cov_file <- .write_covariates(p$covs, dir)
  if (!is.null(cov_file)) {
    files$covariate <- cov_file
    args <- c(args, "--covariate", cov_file)
  }
  files$config <- file.path(dir, paste0("config-", p$run_name, ".txt"))
  args <- c(args, .model_args(p$model), p$settings_args,
            "--output-dir", dir, "--run-name", p$run_name, "-o", files$config)
  err <- file.path(dir, paste0("init-", p$run_name, ".log"))
  status <- .quelt_exec(args, err, err, wd = dir)
  if (status != 0L) .engine_failed("init", status, err)
  .pass_warnings(err)
  unlink(err)
  p$dir <- dir
  p$files <- files
  p
}

# The engine's warning lines become R warnings.
.pass_warnings <- function(file) {
  lines <- if (file.exists(file)) readLines(file, warn = FALSE) else character()
  for (w in lines[grepl("warning", lines, ignore.case = TRUE)]) warning(w, call. = FALSE)
}

# Runs the task of the configuration; the console goes to console-<run>.txt (and to the R
# console when verbose).
.run_engine <- function(p, verbose, launcher = NULL) {
  console <- file.path(p$dir, paste0("console-", p$run_name, ".txt"))
  errfile <- file.path(p$dir, paste0("stderr-", p$run_name, ".txt"))
  args <- c("--seed", sprintf("%.0f", p$seed), p$files$config,
            if (!is.null(p$chains)) c("--chains", sprintf("%.0f", p$chains)))
  status <- .quelt_exec(args, if (verbose) NULL else console, errfile, wd = p$dir,
                        launcher = launcher)
  if (status != 0L) .engine_failed(paste("run", p$run_name), status, errfile)
  .pass_warnings(errfile)
  p$files$console <- if (verbose) NULL else console
  p$files$stderr <- errfile
  .results_of(p)
}

# The results and trace files of a run that completed.
.results_of <- function(p) {
  p$files$results <- file.path(p$dir, paste0("results-", p$run_name, ".json"))
  if (!file.exists(p$files$results)) {
    stop(sprintf(paste0("the engine wrote no results file \"%s\"; this package needs a quelt ",
                        "program that writes results-<run name>.json"), p$files$results),
         call. = FALSE)
  }
  trace <- file.path(p$dir, paste0("trace-", p$run_name, ".txt"))
  if (file.exists(trace)) p$files$trace <- trace
  p
}

.finish <- function(p, call) {
  obj <- .read_run(p$files$results, p$files$trace, p$dir, p$run_name)
  obj$call <- call
  obj$seed <- p$seed
  obj$files <- utils::modifyList(obj$files, p$files)
  obj$data <- list(A = p$nets$A, B = p$nets$B, n = p$nets$n, directed = p$nets$directed,
                   attributes = p$attrs, covariates = p$covs)
  obj
}

quelt_stats <- function(A, B, effects, lambda = NULL, attributes = NULL, covariates = NULL,
                        attribute_kinds = NULL, directed = NULL, dir = NULL,
                        run_name = "stats") {
  p <- .prepare("estimation", A, B, NULL, directed, attributes, attribute_kinds, covariates,
                effects, NULL, lambda, "values", list(), 0, dir, run_name)
  p <- .write_run(p)
  .stats_of_config(p$files$config)
}

# The statistics of the observed networks of a configuration, by label.
.stats_of_config <- function(config) {
  lines <- .quelt_output(c("stats", config), "stats")
  lines <- lines[nzchar(lines)]
  parts <- strsplit(lines, "\t", fixed = TRUE)
  labels <- vapply(parts, function(x) x[1L], "")
  values <- vapply(parts, function(x) as.numeric(x[length(x)]), 0)
  stats::setNames(values, labels)
}

quelt_simulate <- function(n, effects, values = NULL, lambda = NULL, directed = FALSE,
                           attributes = NULL, covariates = NULL, attribute_kinds = NULL,
                           density = NULL, burn_in = NULL, proposals = NULL, samples = NULL,
                           degree_distributions = TRUE, geodesic_distributions = TRUE,
                           clustering = TRUE, seed = NULL, chains = NULL, dir = NULL,
                           run_name = "simulation", verbose = FALSE,
                           launcher = getOption("quelt.launcher"), run = TRUE) {
  settings <- list(density = density, burn_in = burn_in, proposals = proposals,
                   samples = samples, degree_distributions = degree_distributions,
                   geodesic_distributions = geodesic_distributions, clustering = clustering)
  verbose <- .check_flag(verbose, "verbose")
  p <- .prepare("simulation", NULL, NULL, n, directed, attributes, attribute_kinds, covariates,
                effects, values, lambda, "values", settings, seed, dir, run_name)
  p$chains <- .check_chains(chains)
  .run_or_keep(p, run, launcher, verbose, match.call())
}

quelt_estimate <- function(A, B, effects, start = NULL, lambda = NULL, attributes = NULL,
                           covariates = NULL, attribute_kinds = NULL, directed = NULL,
                           multiplication_factor = NULL, runs = NULL, subphases = NULL,
                           gain = NULL, phase3_steps = NULL, gof_after = NULL, automatic = NULL,
                           seed = NULL, chains = NULL, dir = NULL, run_name = "estimation", verbose = FALSE,
                           launcher = getOption("quelt.launcher"), run = TRUE) {
  # Without settings the engine takes its automatic mode; any of the five settings turns
  # it off unless automatic = TRUE.
  settings <- list(multiplication_factor = multiplication_factor, runs = runs,
                   subphases = subphases, gain = gain, phase3_steps = phase3_steps,
                   gof_after = gof_after, automatic = automatic)
  verbose <- .check_flag(verbose, "verbose")
  p <- .prepare("estimation", A, B, NULL, directed, attributes, attribute_kinds, covariates,
                effects, start, lambda, "start", settings, seed, dir, run_name)
  p$chains <- .check_chains(chains)
  .run_or_keep(p, run, launcher, verbose, match.call())
}

quelt_gof <- function(A, B = NULL, effects = NULL, values = NULL, lambda = NULL,
                      attributes = NULL, covariates = NULL, attribute_kinds = NULL,
                      directed = NULL, burn_in = NULL, proposals = NULL, samples = NULL,
                      seed = NULL, chains = NULL, dir = NULL, run_name = "gof", verbose = FALSE,
                      launcher = getOption("quelt.launcher"), run = TRUE) {
  if (inherits(A, "quelt_fit")) {
    fit <- A
    d <- fit$data
    if (is.null(d) || is.null(d$A)) {
      stop(paste0("A: this fit holds no networks (it was read from files); call ",
                  "quelt_gof(A, B, effects = ..., values = coef(fit)) with the networks"),
           call. = FALSE)
    }
    A <- d$A
    if (is.null(B)) B <- d$B
    if (is.null(directed)) directed <- d$directed
    if (is.null(attributes) && length(d$attributes)) {
      attributes <- lapply(d$attributes, .attribute_values)
      attribute_kinds <- vapply(d$attributes, `[[`, "", "kind")
    }
    if (is.null(covariates)) covariates <- d$covariates
    if (is.null(effects)) effects <- fit$model$label
    if (is.null(values)) values <- coef(fit)[names(coef(fit)) %in% effects]
    if (is.null(lambda)) {
      lam <- stats::setNames(fit$model$lambda, fit$model$label)
      lambda <- lam[!is.na(lam) & names(lam) %in% effects]
    }
  }
  settings <- list(burn_in = burn_in, proposals = proposals, samples = samples)
  verbose <- .check_flag(verbose, "verbose")
  p <- .prepare("gof", A, B, NULL, directed, attributes, attribute_kinds, covariates,
                effects, values, lambda, "values", settings, seed, dir, run_name)
  p$chains <- .check_chains(chains)
  .run_or_keep(p, run, launcher, verbose, match.call())
}

# The values of a prepared attribute as R holds them, missing values as NA.
.attribute_values <- function(a) {
  x <- a$codes
  x[x == .missing_code] <- NA
  if (!is.null(a$levels)) factor(a$levels[x], levels = a$levels) else x
}
