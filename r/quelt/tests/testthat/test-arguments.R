# Bad input is refused in R, before the engine runs, with a message naming the argument.
# The stand-in engine fails on any call other than the catalogue, so a case that reached
# quelt init or a run would fail with its error instead of the one expected.

ex <- quelt_example_data()
A <- ex$A
B <- ex$B
U <- (A | t(A)) * 1L
n <- nrow(A)
diag_tie <- A
diag_tie[3, 3] <- 1L
two <- A
two[1, 2] <- 2L
with_na <- A
with_na[2, 1] <- NA

refuse_engine <- function() {
  dir <- tempfile("quelt-refuse-")
  dir.create(dir)
  path <- file.path(dir, "quelt")
  writeLines(c("#!/bin/sh",
               sprintf("if [ \"$1\" = effects ]; then cat '%s'/effects-$2.json; exit 0; fi",
                       normalizePath(fixture())),
               "echo 'quelt: error: the engine should not have been called' >&2", "exit 1"), path)
  Sys.chmod(path, "0755")
  path
}

est <- function(...) {
  args <- utils::modifyList(list(A = A, B = B, effects = "ArcA"), list(...))
  do.call(quelt_estimate, args)
}

cases <- list(
  list("A not a matrix", function() est(A = "x"), "^A must be a square 0/1 matrix"),
  list("A not square", function() est(A = A[, -1]), "^A must be square, not 20 x 19"),
  list("A and B sizes", function() est(B = B[-1, -1]), "A has 20, B has 19"),
  list("A with NA", function() est(A = with_na), "^A holds NA"),
  list("B with a 2", function() est(B = two), "^B holds 2"),
  list("diagonal tie", function() est(A = diag_tie), "^A has ties on its diagonal \\(actor 3"),
  list("undirected asymmetric", function() est(A = U, B = B, directed = FALSE),
       "^B must be a symmetric matrix"),
  list("directed not logical", function() est(directed = "yes"), "^directed must be TRUE, FALSE"),
  list("unknown effect", function() est(effects = c("ArcA", "ArkB")),
       "^effects: unknown directed effect \"ArkB\"; nearest: \"ArcB\""),
  list("undirected label in a directed model", function() est(effects = "EdgeA"),
       "^effects: unknown directed effect \"EdgeA\""),
  list("family without attribute", function() est(effects = "Sender-A-sex"),
       "unknown directed effect \"Sender-A-sex\""),
  list("family of another kind", function() est(effects = "Sender-A-age",
                                                attributes = list(age = seq_len(n) + 0.5)),
       "unknown directed effect \"Sender-A-age\""),
  list("effect twice", function() est(effects = c("ArcA", "ArcA")), "^effects names \"ArcA\" twice"),
  list("no effect", function() est(effects = character(0)), "^effects: no effect given"),
  list("no effect in quelt_stats", function() quelt_stats(A, B, effects = character(0)),
       "^effects: no effect given"),
  list("start unnamed", function() est(start = 1), "^start must be a named numeric vector"),
  list("start outside the model", function() est(start = c(ArcB = 1)),
       "^start names \"ArcB\", which is not among the effects"),
  list("start not finite", function() est(start = c(ArcA = NA_real_)),
       "^start: the value of \"ArcA\" is not a finite number"),
  list("lambda of a plain effect", function() est(lambda = c(ArcA = 2)),
       "^lambda: \"ArcA\" is not an alternating effect"),
  list("lambda not positive", function() est(effects = "AT-T-A", lambda = c("AT-T-A" = 0)),
       "^lambda: the lambda of \"AT-T-A\" must be above 0"),
  list("attributes as a vector", function() est(attributes = rep(1, n)),
       "^attributes must be a data frame or a named list"),
  list("attribute length", function() est(attributes = list(sex = c(1, 0))),
       "^attributes: \"sex\" has 2 values for 20 actors"),
  list("attribute name with a space", function() est(attributes = list(`my sex` = rep(1, n))),
       "^attributes: the name \"my sex\" holds white space"),
  list("binary kind forced on other values", function() est(attributes = list(age = seq_len(n)),
                                                             attribute_kinds = c(age = "binary")),
       "^attributes: binary \"age\" holds values other than 0 and 1"),
  list("unknown attribute kind", function() est(attributes = ex$attributes,
                                                attribute_kinds = c(sex = "ordinal")),
       "^attribute_kinds: \"ordinal\" is not one of"),
  list("kind of a missing attribute", function() est(attributes = ex$attributes,
                                                     attribute_kinds = c(age = "binary")),
       "^attribute_kinds names \"age\", which is not an attribute"),
  list("covariate not a list", function() est(covariates = diag(n)),
       "^covariates must be a named list of matrices"),
  list("covariate size", function() est(covariates = list(d = diag(3))),
       "^covariates: \"d\" must be 20 x 20, not 3 x 3"),
  list("covariate NA", function() est(covariates = list(d = matrix(NA_real_, n, n))),
       "^covariates: \"d\" holds NA"),
  list("multiplication factor", function() est(multiplication_factor = 0),
       "^multiplication_factor must be a whole number of 1 or more"),
  list("runs", function() est(runs = 2.5), "^runs must be a whole number of 1 or more"),
  list("gain", function() est(gain = -1), "^gain must be a number above 0"),
  list("gof_after", function() est(gof_after = 1), "^gof_after must be TRUE or FALSE"),
  list("seed", function() est(seed = -1), "^seed must be a whole number from 0 to 4294967295"),
  list("chains", function() est(chains = 0), "^chains must be a whole number from 1 to 10000"),
  list("chains of a simulation", function() quelt_simulate(10, effects = "EdgeA", chains = 2.5),
       "^chains must be a whole number from 1 to 10000"),
  list("run name", function() est(run_name = "two words"), "^run_name must be one word"),
  list("verbose", function() est(verbose = NA), "^verbose must be TRUE or FALSE"),
  list("simulation n", function() quelt_simulate(1, effects = "EdgeA"),
       "^n must be a whole number of actors, 2 or more"),
  list("simulation density", function() quelt_simulate(5, effects = "EdgeA", density = 2),
       "^density must be a number from 0 to 1"),
  list("simulation samples", function() quelt_simulate(5, effects = "EdgeA", samples = 0),
       "^samples must be a whole number of 1 or more"),
  list("simulation switch", function() quelt_simulate(5, effects = "EdgeA", clustering = "yes"),
       "^clustering must be TRUE or FALSE"),
  list("gof without networks", function() quelt_gof(A, effects = "ArcA"),
       "^A and B, the observed networks, are both needed"),
  list("gof of a fit read from files", function() quelt_gof(quelt_read(fixture("est"))),
       "^A: this fit holds no networks"))

test_that("bad input is refused by argument before the engine runs", {
  old <- options(quelt.path = refuse_engine())
  on.exit(options(old))
  for (case in cases) {
    expect_error(case[[2]](), case[[3]], info = case[[1]])
  }
})

test_that("network objects give their directedness, which must agree", {
  skip_if_not_installed("network")
  old <- options(quelt.path = refuse_engine())
  on.exit(options(old))
  nd <- network::network(A, directed = TRUE)
  nu <- network::network(U, directed = FALSE)
  pair <- quelt:::.network_pair(nd, B)
  expect_true(pair$directed)
  expect_equal(pair$A, A, ignore_attr = TRUE)
  expect_false(quelt:::.network_pair(nu, nu)$directed)
  expect_error(quelt:::.network_pair(nd, nu), "must both be directed or both undirected")
  expect_error(quelt:::.network_pair(nd, B, directed = FALSE),
               "directed = FALSE contradicts network object A, which is directed")
})

test_that("directedness of matrices defaults to whether either is asymmetric", {
  expect_true(quelt:::.network_pair(A, B)$directed)
  expect_false(quelt:::.network_pair(U, U)$directed)
  expect_true(quelt:::.network_pair(U, U, directed = TRUE)$directed)
  expect_true(quelt:::.network_pair(U, A)$directed)
  expect_equal(storage.mode(quelt:::.network_pair(A == 1, B == 1)$A), "integer")
})
