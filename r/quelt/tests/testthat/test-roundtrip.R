# R data -> engine -> R object, per task, with the real engine. These switch on when the
# engine has quelt init and writes results files.

ex <- quelt_example_data()
model <- c("ArcA", "ReciprocityA", "ArcB", "ReciprocityB", "ArcAB", "Sender-A-sex")

test_that("quelt_stats equals quelt stats on the configuration quelt init wrote", {
  skip_without_init()
  s <- quelt_stats(ex$A, ex$B, effects = model, attributes = ex$attributes)
  expect_named(s, model, ignore.order = TRUE)
  expect_equal(s[["ArcA"]], sum(ex$A))
  expect_equal(s[["ReciprocityA"]], sum(ex$A * t(ex$A)) / 2)
  expect_equal(s[["ArcAB"]], sum(ex$A * ex$B))
  expect_equal(s[["Sender-A-sex"]], sum(ex$A * ex$attributes$sex))
  U <- (ex$A | t(ex$A)) * 1L
  su <- quelt_stats(U, U, effects = c("EdgeA", "EdgeAB"))
  expect_equal(su, c(EdgeA = sum(U) / 2, EdgeAB = sum(U) / 2))
})

test_that("a simulation returns its sampled statistics and distributions", {
  skip_without_results()
  sim <- quelt_simulate(12, effects = c("EdgeA", "EdgeB", "EdgeAB"),
                        values = c(EdgeA = -1, EdgeB = -1, EdgeAB = 0.5),
                        samples = 20, proposals = 20000, burn_in = 1000, seed = 5)
  expect_s3_class(sim, "quelt_sim")
  df <- as.data.frame(sim)
  expect_equal(dim(df), c(20L, 3L))
  expect_named(df, c("EdgeA", "EdgeB", "EdgeAB"))
  expect_true(all(df$EdgeAB <= pmin(df$EdgeA, df$EdgeB)))
  expect_equal(dim(sim$distributions$degreeA), c(20L, 12L))
  expect_equal(unname(rowSums(sim$distributions$degreeA)), rep(12, 20))
  path <- png_file()
  draw_png(path, plot(sim))
  expect_gt(file.size(path), 1000)
  again <- quelt_simulate(12, effects = c("EdgeA", "EdgeB", "EdgeAB"),
                          values = c(EdgeA = -1, EdgeB = -1, EdgeAB = 0.5),
                          samples = 20, proposals = 20000, burn_in = 1000, seed = 5)
  expect_equal(as.data.frame(again), df)
})

test_that("an estimation converges on the shipped data and its goodness of fit follows", {
  skip_without_results()
  dir <- tempfile("quelt-fit-")
  # The convergence verdict is a noisy criterion: a fit that misses it is restarted from its
  # estimates, as the summary advises, with the next seed.
  start <- NULL
  for (seed in 4:7) {
    fit <- quelt_estimate(ex$A, ex$B, effects = model, attributes = ex$attributes, seed = seed,
                          start = start, dir = dir)
    if (fit$converged) break
    start <- coef(fit)
  }
  expect_s3_class(fit, "quelt_fit")
  expect_true(fit$converged)
  expect_named(coef(fit), model, ignore.order = TRUE)
  expect_equal(dim(vcov(fit)), c(length(model), length(model)))
  expect_equal(sqrt(diag(vcov(fit))), stats::setNames(fit$parameters$se, fit$parameters$label),
               tolerance = 1e-6)
  observed <- stats::setNames(fit$parameters$observed, fit$parameters$label)
  expect_equal(observed, quelt_stats(ex$A, ex$B, effects = model,
                                     attributes = ex$attributes)[names(observed)])
  expect_true(all(abs(fit$parameters$t) <= 0.1))
  expect_true(file.exists(file.path(dir, "results-estimation.json")))
  expect_equal(setdiff(names(fit$trace), c("run", "phase", "subphase", "step")), fit$model$label)
  expect_equal(sort(unique(fit$trace$phase)), c(2, 3))
  expect_equal(nrow(fit$runs), fit$runs_done)
  out <- capture.output(print(summary(fit)))
  expect_true(any(grepl("^Converged after", out)))
  path <- png_file()
  draw_png(path, plot(fit))
  expect_gt(file.size(path), 1000)

  g <- quelt_gof(fit, samples = 50, seed = 2)
  expect_s3_class(g, "quelt_gof")
  expect_equal(g$statistics$label, fit$parameters$label)
  expect_equal(g$statistics$observed, fit$parameters$observed)
  expect_true(all(abs(g$statistics$t) < 2))
  expect_true(all(c("geodesicQuartilesA", "geodesicA", "inDegreeA", "outDegreeA", "geodesicB",
                    "inDegreeB", "outDegreeB") %in% names(g$distributions)))
  expect_equal(length(g$distributions$inDegreeA$observed), 20L)
  expect_equal(unname(g$distributions$inDegreeA$observed),
               tabulate(colSums(ex$A) + 1L, 20L) * 1.0)
  expect_equal(dim(g$simulated), c(50L, length(model)))
  path <- png_file()
  draw_png(path, plot(g))
  expect_gt(file.size(path), 1000)
})

test_that("undirected network objects go through a goodness-of-fit run", {
  skip_without_results()
  skip_if_not_installed("network")
  U <- (ex$A | t(ex$A)) * 1L
  V <- (ex$B | t(ex$B)) * 1L
  nu <- network::network(U, directed = FALSE)
  nv <- network::network(V, directed = FALSE)
  s <- quelt_stats(nu, nv, effects = c("EdgeA", "EdgeB", "EdgeAB", "ActivityA-sex"),
                   attributes = ex$attributes)
  expect_equal(s[["EdgeA"]], sum(U) / 2)
  expect_equal(s[["ActivityA-sex"]], sum(rowSums(U) * ex$attributes$sex))
  g <- quelt_gof(nu, nv, effects = c("EdgeA", "EdgeB", "EdgeAB"),
                 values = c(EdgeA = -1.5, EdgeB = -1.5, EdgeAB = 1), samples = 30, seed = 8)
  expect_false(g$directed)
  expect_equal(g$statistics$observed, unname(s[c("EdgeA", "EdgeB", "EdgeAB")]))
  expect_true(all(c("degreeA", "degreeB", "geodesicA") %in% names(g$distributions)))
  expect_equal(unname(g$distributions$degreeA$observed), tabulate(rowSums(U) + 1L, 20L) * 1.0)
})

test_that("categorical, continuous and covariate effects go through quelt init", {
  skip_without_init()
  set.seed(1)
  grp <- factor(sample(c("x", "y"), 20, TRUE))
  age <- round(runif(20, 20, 60))
  dist <- abs(outer(age, age, "-"))
  s <- quelt_stats(ex$A, ex$B,
                   effects = c("ArcA", "Matching ArcA-grp", "SenderA of Continuous Attr-age",
                               "Covariate ArcA-dist"),
                   attributes = data.frame(grp = grp, age = age), covariates = list(dist = dist))
  same <- outer(as.integer(grp), as.integer(grp), "==")
  expect_equal(s[["Matching ArcA-grp"]], sum(ex$A * same))
  expect_equal(s[["SenderA of Continuous Attr-age"]], sum(ex$A * age))
  expect_equal(s[["Covariate ArcA-dist"]], sum(ex$A * dist))
})
