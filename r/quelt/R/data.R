# Networks, attributes and covariates: checked in R, then written as the engine's files.

.missing_code <- 9999

# The names of the actors of a network as given: the row names of a matrix (which must be
# its column names too), the vertex names of a network object set by its maker (the
# network package's own 1, 2, ... name nobody). NULL when there are none; refused when
# they cannot name actors (repeated, missing, rows and columns differing).
.actor_names <- function(m, arg) {
  rn <- rownames(m)
  cn <- colnames(m)
  if (is.null(rn) && is.null(cn)) return(NULL)
  if (is.null(rn) || is.null(cn) || !identical(rn, cn)) {
    at <- if (is.null(rn) || is.null(cn)) NA else which(rn != cn)[1L]
    stop(sprintf("%s: its row names and column names must name the same actors in the same order%s",
                 arg, if (is.na(at)) " (one of them is missing)" else
                   sprintf(" (position %d: \"%s\" and \"%s\")", at, rn[at], cn[at])), call. = FALSE)
  }
  if (anyNA(rn) || any(!nzchar(rn))) stop(sprintf("%s: an actor's name is missing", arg), call. = FALSE)
  if (anyDuplicated(rn)) {
    stop(sprintf("%s: the actor name \"%s\" is used twice", arg, rn[anyDuplicated(rn)]), call. = FALSE)
  }
  rn
}

# Up to five names of `x`, quoted, for a message.
.some_names <- function(x) {
  shown <- paste0("\"", utils::head(x, 5L), "\"", collapse = ", ")
  if (length(x) > 5L) shown <- paste0(shown, sprintf(" and %d more", length(x) - 5L))
  shown
}

# The vertex attributes of a network object (%v%) other than its names and missing flags,
# as a list of vectors, one value per actor.
.vertex_attributes <- function(x) {
  if (!inherits(x, "network")) return(list())
  nms <- setdiff(network::list.vertex.attributes(x), c("vertex.names", "na"))
  out <- list()
  for (nm in nms) out[[nm]] <- network::get.vertex.attribute(x, nm, unlist = TRUE)
  out
}

# A square 0/1 integer matrix from a matrix or a network object, with its directedness
# (NA for a matrix, which carries none), the actors' names (NULL when none were given) and
# the vertex attributes of a network object.
.as_adjacency <- function(x, arg) {
  directed <- NA
  vattrs <- list()
  if (inherits(x, "network")) {
    if (!requireNamespace("network", quietly = TRUE)) {
      stop(sprintf("%s is a network object, but the network package is not installed", arg),
           call. = FALSE)
    }
    directed <- network::is.directed(x)
    if (network::is.bipartite(x)) {
      stop(sprintf("%s is a bipartite network; both networks must be on one set of actors", arg),
           call. = FALSE)
    }
    vattrs <- .vertex_attributes(x)
    vnames <- as.character(network::network.vertex.names(x))
    x <- network::as.matrix.network(x, matrix.type = "adjacency")
    # The network package names unnamed vertices 1, 2, ...: those are no names.
    if (identical(vnames, as.character(seq_len(nrow(x))))) dimnames(x) <- NULL
    else dimnames(x) <- list(vnames, vnames)
  }
  if (is.data.frame(x)) x <- as.matrix(x)
  if (!is.matrix(x) || !(is.numeric(x) || is.logical(x))) {
    stop(sprintf("%s must be a square 0/1 matrix or a network object", arg), call. = FALSE)
  }
  if (nrow(x) != ncol(x)) {
    stop(sprintf("%s must be square, not %d x %d", arg, nrow(x), ncol(x)), call. = FALSE)
  }
  if (nrow(x) < 2L) stop(sprintf("%s must have at least 2 actors", arg), call. = FALSE)
  if (anyNA(x)) stop(sprintf("%s holds NA; a network matrix holds only 0 and 1", arg), call. = FALSE)
  if (!all(x == 0 | x == 1)) {
    bad <- unique(as.vector(x[!(x == 0 | x == 1)]))
    stop(sprintf("%s holds %s; a network matrix holds only 0 and 1", arg,
                 paste(utils::head(bad, 3L), collapse = ", ")), call. = FALSE)
  }
  if (any(diag(x) != 0)) {
    stop(sprintf("%s has ties on its diagonal (actor %d to itself); the diagonal must be 0",
                 arg, which(diag(x) != 0)[1L]), call. = FALSE)
  }
  actors <- .actor_names(x, arg)
  m <- matrix(as.integer(x), nrow(x), dimnames = if (is.null(actors)) NULL else list(actors, actors))
  list(matrix = m, directed = directed, actors = actors, attributes = vattrs)
}

# Both networks and their kind: from the network objects, else from `directed`, else
# whether either matrix is asymmetric.
.network_pair <- function(A, B, directed = NULL) {
  a <- .as_adjacency(A, "A")
  b <- .as_adjacency(B, "B")
  if (nrow(a$matrix) != nrow(b$matrix)) {
    stop(sprintf("A and B must have the same actors: A has %d, B has %d",
                 nrow(a$matrix), nrow(b$matrix)), call. = FALSE)
  }
  # Actors named in both networks are matched by name, never by position: B is put in A's
  # order, or refused when the two name different actors.
  if (!is.null(a$actors) && !is.null(b$actors)) {
    onlyA <- setdiff(a$actors, b$actors)
    onlyB <- setdiff(b$actors, a$actors)
    if (length(onlyA) || length(onlyB)) {
      stop(sprintf("A and B name different actors: only in A %s; only in B %s",
                   if (length(onlyA)) .some_names(onlyA) else "none",
                   if (length(onlyB)) .some_names(onlyB) else "none"), call. = FALSE)
    }
    b$matrix <- b$matrix[a$actors, a$actors, drop = FALSE]
    b$attributes <- lapply(b$attributes, function(v) v[match(a$actors, b$actors)])
  }
  actors <- if (!is.null(a$actors)) a$actors else b$actors
  from_objects <- c(A = a$directed, B = b$directed)
  from_objects <- from_objects[!is.na(from_objects)]
  if (length(from_objects) == 2L && from_objects[[1]] != from_objects[[2]]) {
    stop("A and B must both be directed or both undirected network objects", call. = FALSE)
  }
  if (!is.null(directed)) {
    if (!is.logical(directed) || length(directed) != 1L || is.na(directed)) {
      stop("directed must be TRUE, FALSE or NULL", call. = FALSE)
    }
    if (length(from_objects) > 0L && from_objects[[1]] != directed) {
      stop(sprintf("directed = %s contradicts network object %s, which is %s", directed,
                   names(from_objects)[1], if (from_objects[[1]]) "directed" else "undirected"),
           call. = FALSE)
    }
  } else if (length(from_objects) > 0L) {
    directed <- from_objects[[1]]
  } else {
    directed <- !isSymmetric(unname(a$matrix)) || !isSymmetric(unname(b$matrix))
  }
  if (!directed) {
    for (nm in c("A", "B")) {
      m <- if (nm == "A") a$matrix else b$matrix
      if (!isSymmetric(unname(m))) {
        stop(sprintf("%s must be a symmetric matrix for undirected networks", nm), call. = FALSE)
      }
    }
  }
  list(A = a$matrix, B = b$matrix, directed = directed, n = nrow(a$matrix), actors = actors,
       vertex_attributes = .merge_vertex_attributes(a$attributes, b$attributes))
}

# The vertex attributes of A and of B as one list: an attribute both carry must agree.
.merge_vertex_attributes <- function(a, b) {
  out <- a
  for (nm in names(b)) {
    if (nm %in% names(out)) {
      if (!identical(out[[nm]], b[[nm]])) {
        stop(sprintf("the vertex attribute \"%s\" of A and of B differ; give it once with attributes =", nm),
             call. = FALSE)
      }
    } else {
      out[[nm]] <- b[[nm]]
    }
  }
  out
}

.attr_kinds <- c("binary", "continuous", "categorical")

# Attributes as a data frame or a named list of vectors, one value per actor. Returns a
# list of attributes, each with name, kind, the codes written and, for categorical ones,
# the levels.
# A vector named by actor, for networks whose rows are named, is put in the networks' actor
# order.
.prepare_attributes <- function(attributes, n, kinds = NULL, actors = NULL) {
  if (is.null(attributes)) attributes <- list()
  if (is.atomic(attributes) && !is.null(attributes) && length(attributes) > 0L) {
    stop("attributes must be a data frame or a named list of vectors, one value per actor",
         call. = FALSE)
  }
  if (!is.list(attributes)) {
    stop("attributes must be a data frame or a named list of vectors", call. = FALSE)
  }
  # A data frame whose rows are named by actor is put in the networks' order.
  if (is.data.frame(attributes) && .row_names_info(attributes) > 0L && !is.null(actors)) {
    .check_same_actors(rownames(attributes), actors, "attributes: the row names")
    attributes <- attributes[match(actors, rownames(attributes)), , drop = FALSE]
  }
  nms <- names(attributes)
  if (length(attributes) > 0L && (is.null(nms) || any(!nzchar(nms)) || anyNA(nms))) {
    stop("attributes: every attribute needs a name", call. = FALSE)
  }
  if (anyDuplicated(nms)) {
    stop(sprintf("attributes: the name \"%s\" is used twice", nms[anyDuplicated(nms)]), call. = FALSE)
  }
  if (!is.null(kinds)) {
    if (!is.character(kinds) || is.null(names(kinds))) {
      stop("attribute_kinds must be a named character vector, e.g. c(age = \"continuous\")",
           call. = FALSE)
    }
    unknown <- setdiff(names(kinds), nms)
    if (length(unknown)) {
      stop(sprintf("attribute_kinds names \"%s\", which is not an attribute", unknown[1]), call. = FALSE)
    }
    badkind <- setdiff(kinds, .attr_kinds)
    if (length(badkind)) {
      stop(sprintf("attribute_kinds: \"%s\" is not one of binary, continuous, categorical",
                   badkind[1]), call. = FALSE)
    }
  }
  out <- list()
  for (nm in nms) {
    .check_name(nm, "attributes")
    x <- attributes[[nm]]
    if (is.factor(x)) {
      # kept as a factor below
    } else if (!is.atomic(x) || !(is.logical(x) || is.numeric(x) || is.character(x))) {
      stop(sprintf("attributes: \"%s\" must be a logical, numeric, character or factor vector", nm),
           call. = FALSE)
    }
    if (length(x) != n) {
      stop(sprintf("attributes: \"%s\" has %d values for %d actors", nm, length(x), n), call. = FALSE)
    }
    if (!is.data.frame(attributes) && !is.null(actors) && !is.null(names(x))) {
      .check_same_actors(names(x), actors, sprintf("attributes: the names of \"%s\"", nm))
      x <- x[match(actors, names(x))]
    }
    kind <- if (!is.null(kinds) && nm %in% names(kinds)) kinds[[nm]] else .attr_kind_of(x)
    out[[nm]] <- .attribute_codes(nm, x, kind)
  }
  out
}

# Names given to values of the actors must be the actors' names, each once.
.check_same_actors <- function(given, actors, what) {
  if (anyDuplicated(given)) {
    stop(sprintf("%s use \"%s\" twice", what, given[anyDuplicated(given)]), call. = FALSE)
  }
  unknown <- setdiff(given, actors)
  missing <- setdiff(actors, given)
  if (length(unknown) || length(missing)) {
    stop(sprintf("%s are not the actors' names of the networks: not actors %s; actors without a value %s",
                 what, if (length(unknown)) .some_names(unknown) else "none",
                 if (length(missing)) .some_names(missing) else "none"), call. = FALSE)
  }
}

.attr_kind_of <- function(x) {
  if (is.factor(x) || is.character(x)) return("categorical")
  if (is.logical(x)) return("binary")
  v <- x[!is.na(x)]
  if (all(v %in% c(0, 1))) "binary" else "continuous"
}

.attribute_codes <- function(nm, x, kind) {
  levels <- NULL
  if (kind == "categorical") {
    if (is.numeric(x) && !is.factor(x)) {
      v <- x[!is.na(x)]
      if (any(v != round(v))) {
        stop(sprintf("attributes: categorical \"%s\" must hold whole numbers or be a factor", nm),
             call. = FALSE)
      }
      codes <- as.integer(x)
    } else {
      f <- if (is.factor(x)) droplevels(x) else factor(x)
      levels <- levels(f)
      codes <- as.integer(f)
    }
  } else if (kind == "binary") {
    if (is.character(x) || is.factor(x)) {
      stop(sprintf("attributes: binary \"%s\" must be logical or 0/1", nm), call. = FALSE)
    }
    v <- x[!is.na(x)]
    if (!all(v %in% c(0, 1))) {
      stop(sprintf("attributes: binary \"%s\" holds values other than 0 and 1", nm), call. = FALSE)
    }
    codes <- as.integer(x)
  } else {
    if (!is.numeric(x) && !is.logical(x)) {
      stop(sprintf("attributes: continuous \"%s\" must be numeric", nm), call. = FALSE)
    }
    codes <- as.double(x)
    if (any(!is.finite(codes) & !is.na(codes))) {
      stop(sprintf("attributes: continuous \"%s\" holds an infinite value", nm), call. = FALSE)
    }
  }
  if (any(!is.na(codes) & codes == .missing_code)) {
    warning(sprintf("attributes: \"%s\" holds the value %d, which the engine reads as missing",
                    nm, .missing_code), call. = FALSE)
  }
  codes[is.na(codes)] <- .missing_code
  list(name = nm, kind = kind, codes = codes, levels = levels)
}

.check_name <- function(nm, arg) {
  if (grepl("[[:space:]]", nm)) {
    stop(sprintf("%s: the name \"%s\" holds white space; use a name without spaces", arg, nm),
         call. = FALSE)
  }
  if (nchar(nm, type = "bytes") > 99L) {
    stop(sprintf("%s: the name \"%s\" is longer than 99 characters", arg, nm), call. = FALSE)
  }
}

# Covariate networks: a named list of n x n numeric matrices.
.prepare_covariates <- function(covariates, n) {
  if (is.null(covariates)) return(list())
  if (is.matrix(covariates) || !is.list(covariates)) {
    stop("covariates must be a named list of matrices, e.g. list(distance = D)", call. = FALSE)
  }
  nms <- names(covariates)
  if (length(covariates) > 0L && (is.null(nms) || any(!nzchar(nms)) || anyNA(nms))) {
    stop("covariates: every covariate network needs a name", call. = FALSE)
  }
  if (anyDuplicated(nms)) {
    stop(sprintf("covariates: the name \"%s\" is used twice", nms[anyDuplicated(nms)]), call. = FALSE)
  }
  out <- list()
  for (nm in nms) {
    .check_name(nm, "covariates")
    m <- covariates[[nm]]
    if (!is.matrix(m) || !(is.numeric(m) || is.logical(m))) {
      stop(sprintf("covariates: \"%s\" must be a numeric matrix", nm), call. = FALSE)
    }
    if (nrow(m) != n || ncol(m) != n) {
      stop(sprintf("covariates: \"%s\" must be %d x %d, not %d x %d", nm, n, n, nrow(m), ncol(m)),
           call. = FALSE)
    }
    if (any(!is.finite(m))) {
      stop(sprintf("covariates: \"%s\" holds NA or an infinite value", nm), call. = FALSE)
    }
    out[[nm]] <- matrix(as.double(m), n)
  }
  out
}

.format_number <- function(x) {
  out <- sprintf("%.10g", x)
  out[x == round(x) & abs(x) < 1e15] <- sprintf("%.0f", x[x == round(x) & abs(x) < 1e15])
  out
}

.write_network <- function(m, path) {
  lines <- apply(m, 1L, function(row) paste(row, collapse = " "))
  writeLines(lines, path)
  path
}

# One attribute file per kind present: a tab-separated header of names, then a line of
# values per actor.
.write_attributes <- function(attrs, n, dir) {
  files <- list()
  for (kind in .attr_kinds) {
    sel <- Filter(function(a) a$kind == kind, attrs)
    if (length(sel) == 0L) next
    cols <- lapply(sel, function(a) .format_number(a$codes))
    body <- do.call(paste, c(cols, sep = "\t"))
    path <- file.path(dir, paste0(kind, ".txt"))
    writeLines(c(paste(vapply(sel, `[[`, "", "name"), collapse = "\t"), body), path)
    files[[kind]] <- path
  }
  files
}

.write_covariates <- function(covs, dir) {
  if (length(covs) == 0L) return(NULL)
  lines <- character()
  for (nm in names(covs)) {
    m <- covs[[nm]]
    rows <- apply(m, 1L, function(row) paste(.format_number(row), collapse = "\t"))
    lines <- c(lines, nm, rows)
  }
  path <- file.path(dir, "covariate.txt")
  writeLines(lines, path)
  path
}
