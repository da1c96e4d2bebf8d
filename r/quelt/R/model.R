# The model: effect labels checked against the catalogue, values and lambdas by label.

# Every label a model may hold: the structural effects, and each family joined with the
# name of every attribute (covariate network) of the family's kind.
.model_labels <- function(catalogue, attrs, covs) {
  is_family <- catalogue$kind == "family"
  labels <- catalogue$label[!is_family]
  fams <- catalogue[is_family, , drop = FALSE]
  lambda_ok <- catalogue$label[!is_family & catalogue$lambda]
  for (i in seq_len(nrow(fams))) {
    ak <- fams$attributeKind[i]
    names_of_kind <- if (identical(ak, "covariate")) names(covs) else
      names(Filter(function(a) a$kind == ak, attrs))
    if (length(names_of_kind)) labels <- c(labels, paste0(fams$label[i], "-", names_of_kind))
  }
  list(labels = labels, lambda = lambda_ok)
}

.nearest <- function(label, candidates, k = 3L) {
  if (length(candidates) == 0L) return(character())
  d <- utils::adist(tolower(label), tolower(candidates))[1L, ]
  candidates[order(d)][seq_len(min(k, length(candidates)))]
}

.check_named_numbers <- function(x, arg, effects, positive = FALSE) {
  if (is.null(x)) return(stats::setNames(numeric(), character()))
  if (!is.numeric(x) || is.null(names(x)) || any(!nzchar(names(x)))) {
    stop(sprintf("%s must be a named numeric vector, e.g. c(ArcA = -1)", arg), call. = FALSE)
  }
  if (any(!is.finite(x))) {
    stop(sprintf("%s: the value of \"%s\" is not a finite number", arg, names(x)[!is.finite(x)][1]),
         call. = FALSE)
  }
  if (anyDuplicated(names(x))) {
    stop(sprintf("%s names \"%s\" twice", arg, names(x)[anyDuplicated(names(x))]), call. = FALSE)
  }
  if (positive && any(x <= 0)) {
    stop(sprintf("%s: the lambda of \"%s\" must be above 0", arg, names(x)[x <= 0][1]), call. = FALSE)
  }
  outside <- setdiff(names(x), effects)
  if (length(outside)) {
    stop(sprintf("%s names \"%s\", which is not among the effects", arg, outside[1]), call. = FALSE)
  }
  x
}

# Checks the effects (a character vector of labels) and their values and lambdas; returns
# them in a list, the labels in the order given.
.check_model <- function(effects, values, lambda, kind, catalogue, attrs, covs, values_arg) {
  if (is.null(effects)) effects <- character()
  if (!is.character(effects) || anyNA(effects)) {
    stop("effects must be a character vector of effect labels, e.g. c(\"ArcA\", \"ReciprocityA\")",
         call. = FALSE)
  }
  if (length(effects) == 0L) {
    stop("effects: no effect given; name at least one, e.g. c(\"ArcA\", \"ReciprocityA\")", call. = FALSE)
  }
  if (anyDuplicated(effects)) {
    stop(sprintf("effects names \"%s\" twice", effects[anyDuplicated(effects)]), call. = FALSE)
  }
  known <- .model_labels(catalogue, attrs, covs)
  for (e in effects) {
    if (!e %in% known$labels) {
      stop(sprintf("effects: unknown %s effect \"%s\"; nearest: %s", kind, e,
                   paste0("\"", .nearest(e, known$labels), "\"", collapse = ", ")), call. = FALSE)
    }
  }
  values <- .check_named_numbers(values, values_arg, effects)
  lambda <- .check_named_numbers(lambda, "lambda", effects, positive = TRUE)
  nolambda <- setdiff(names(lambda), known$lambda)
  if (length(nolambda)) {
    stop(sprintf("lambda: \"%s\" is not an alternating effect and takes no lambda", nolambda[1]),
         call. = FALSE)
  }
  list(effects = effects, values = values, lambda = lambda)
}

.setting <- function(x, arg, type = c("count", "positive", "fraction", "flag", "number")) {
  type <- match.arg(type)
  if (is.null(x)) return(NULL)
  bad <- function(what) stop(sprintf("%s must be %s", arg, what), call. = FALSE)
  if (type == "flag") {
    if (!is.logical(x) || length(x) != 1L || is.na(x)) bad("TRUE or FALSE")
    return(if (x) "1" else "0")
  }
  if (!is.numeric(x) || length(x) != 1L || !is.finite(x)) bad("one finite number")
  switch(type,
    count = if (x < 0 || x != round(x)) bad("a whole number of 0 or more") else sprintf("%.0f", x),
    positive = if (x < 1 || x != round(x)) bad("a whole number of 1 or more") else sprintf("%.0f", x),
    fraction = if (x < 0 || x > 1) bad("a number from 0 to 1") else sprintf("%.10g", x),
    number = if (x <= 0) bad("a number above 0") else sprintf("%.10g", x))
}

# The quelt init options of the settings given (NULL ones are left to the engine).
.settings_args <- function(settings) {
  spec <- list(
    density = c("--density", "fraction"),
    burn_in = c("--burn-in", "count"),
    proposals = c("--proposals", "positive"),
    samples = c("--samples", "positive"),
    degree_distributions = c("--degree-distributions", "flag"),
    geodesic_distributions = c("--geodesic-distributions", "flag"),
    clustering = c("--clustering", "flag"),
    subphases = c("--subphases", "positive"),
    gain = c("--gain", "number"),
    multiplication_factor = c("--multiplication-factor", "positive"),
    phase3_steps = c("--phase3-steps", "positive"),
    runs = c("--runs", "positive"),
    gof_after = c("--gof-after", "flag"),
    automatic = c("--automatic", "flag"),
    sampler_variant = c("--sampler-variant", "count"),
    dyad_mode = c("--dyad-mode", "count"))
  args <- character()
  for (nm in names(settings)) {
    s <- spec[[nm]]
    if (is.null(s)) stop(sprintf("unknown setting \"%s\"", nm), call. = FALSE)
    v <- .setting(settings[[nm]], nm, s[2])
    if (!is.null(v)) args <- c(args, s[1], v)
  }
  args
}

.model_args <- function(model) {
  args <- character()
  for (e in model$effects) {
    args <- c(args, "--effect",
              if (e %in% names(model$values)) paste0(e, "=", sprintf("%.17g", model$values[[e]])) else e)
  }
  for (e in names(model$lambda)) {
    args <- c(args, "--lambda", paste0(e, "=", sprintf("%.17g", model$lambda[[e]])))
  }
  args
}
