# The effect catalogue, as the engine lists it.

quelt_effects <- function(kind = c("directed", "undirected")) {
  kind <- .match_kind(kind, "kind")
  path <- quelt_path()
  key <- paste0("effects:", kind, ":", path)
  if (!is.null(.quelt_cache[[key]])) return(.quelt_cache[[key]])
  lines <- .quelt_output(c("effects", kind, "--json"), "effects", path = path)
  cat_df <- .catalogue_from_json(paste(lines, collapse = "\n"))
  assign(key, cat_df, envir = .quelt_cache)
  cat_df
}

.match_kind <- function(kind, arg) {
  if (!is.character(kind) || length(kind) < 1L || anyNA(kind)) {
    stop(sprintf("%s must be \"directed\" or \"undirected\"", arg), call. = FALSE)
  }
  if (length(kind) > 1L) kind <- kind[1L]
  if (!kind %in% c("directed", "undirected")) {
    stop(sprintf("%s must be \"directed\" or \"undirected\", not \"%s\"", arg, kind), call. = FALSE)
  }
  kind
}

# One row per catalogue entry; keys beyond the documented ones are kept as extra columns.
.catalogue_from_json <- function(text) {
  rows <- jsonlite::fromJSON(text, simplifyVector = FALSE)
  if (!is.list(rows)) stop("quelt effects --json did not give a JSON array", call. = FALSE)
  get <- function(r, key, default) {
    v <- r[[key]]
    if (is.null(v)) default else v
  }
  df <- data.frame(
    label = vapply(rows, function(r) as.character(get(r, "label", NA_character_)), ""),
    block = vapply(rows, function(r) as.character(get(r, "block", NA_character_)), ""),
    kind = vapply(rows, function(r) as.character(get(r, "kind", NA_character_)), ""),
    lambda = vapply(rows, function(r) isTRUE(get(r, "lambda", FALSE)), TRUE),
    attributeKind = vapply(rows, function(r) as.character(get(r, "attributeKind", NA_character_)), ""),
    description = vapply(rows, function(r) as.character(get(r, "description", "")), ""),
    stringsAsFactors = FALSE)
  df
}
