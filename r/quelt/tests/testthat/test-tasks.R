# The task functions against a stand-in engine: the options given to quelt init, the
# files written into the run folder, and the object built from what the run wrote.


ex <- quelt_example_data()

test_that("an estimation passes the data, model and settings to quelt init", {
  old <- options(quelt.path = fake_quelt())
  on.exit(options(old))
  dir <- tempfile("quelt-run-")
  expect_warning(
    fit <- quelt_estimate(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "Sender-A-sex", "AT-T-A"),
                          start = c(ArcA = -1.5), lambda = c("AT-T-A" = 3),
                          attributes = ex$attributes, seed = 99, dir = dir, run_name = "est"),
    "a tolerated oddity")
  args <- init_args(fit)
  expect_equal(option_value(args, "--task"), "estimation")
  expect_equal(option_value(args, "--kind"), "directed")
  expect_equal(option_value(args, "--actors"), "20")
  # No settings: the engine's automatic mode, whose defaults init writes.
  expect_null(option_value(args, "--multiplication-factor"))
  expect_null(option_value(args, "--runs"))
  expect_null(option_value(args, "--automatic"))
  expect_equal(option_value(args, "--run-name"), "est")
  expect_equal(args[which(args == "--effect") + 1L],
               c("ArcA=-1.5", "ReciprocityA", "Sender-A-sex", "AT-T-A"))
  expect_equal(option_value(args, "--lambda"), "AT-T-A=3")
  expect_equal(option_value(args, "--binary"), file.path(normalizePath(dir), "binary.txt"))
  expect_null(option_value(args, "--continuous"))
  expect_null(option_value(args, "--subphases"))
  a <- as.matrix(read.table(option_value(args, "--network-a")))
  expect_equal(unname(a), unname(ex$A) * 1.0)
  expect_equal(readLines(file.path(dir, "binary.txt")), c("sex", as.character(ex$attributes$sex)))
  expect_s3_class(fit, "quelt_fit")
  expect_equal(fit$seed, 99)
  expect_true(file.exists(fit$files$console))
  expect_equal(readLines(fit$files$console), "progress line")
  expect_equal(normalizePath(fit$files$results), file.path(normalizePath(dir), "results-est.json"))
  expect_equal(fit$data$A, ex$A)
  expect_true(file.exists(file.path(dir, "fake-update.txt")))
  expect_false(file.exists("fake-update.txt"))
})

test_that("a simulation passes its settings, and the distribution switches are on by default", {
  old <- options(quelt.path = fake_quelt())
  on.exit(options(old))
  sim <- suppressWarnings(quelt_simulate(10, effects = c("EdgeA", "AS-A", "EdgeB", "EdgeAB"),
                                         values = c(EdgeA = -1, "AS-A" = 0.2), samples = 40,
                                         proposals = 4e5, density = 0.2, run_name = "sim"))
  args <- init_args(sim)
  expect_equal(option_value(args, "--task"), "simulation")
  expect_equal(option_value(args, "--kind"), "undirected")
  expect_equal(option_value(args, "--actors"), "10")
  expect_equal(option_value(args, "--samples"), "40")
  expect_equal(option_value(args, "--proposals"), "400000")
  expect_equal(option_value(args, "--density"), "0.2")
  expect_equal(option_value(args, "--degree-distributions"), "1")
  expect_equal(option_value(args, "--geodesic-distributions"), "1")
  expect_null(option_value(args, "--network-a"))
  expect_s3_class(sim, "quelt_sim")
  expect_equal(dim(as.data.frame(sim)), c(40L, 4L))
})

test_that("the goodness of fit of a fit takes its networks, attributes, estimates and lambdas", {
  old <- options(quelt.path = fake_quelt())
  on.exit(options(old))
  fit <- suppressWarnings(quelt_estimate(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "ArcB",
                                                                 "ArcAB", "Sender-A-sex"),
                                         attributes = ex$attributes, run_name = "est"))
  g <- suppressWarnings(quelt_gof(fit, samples = 60, run_name = "gof"))
  args <- init_args(g)
  expect_equal(option_value(args, "--task"), "gof")
  expect_equal(args[which(args == "--effect") + 1L],
               paste0(fit$model$label, "=", sprintf("%.17g", coef(fit)[fit$model$label])))
  expect_equal(option_value(args, "--samples"), "60")
  expect_equal(readLines(option_value(args, "--binary")), c("sex", as.character(ex$attributes$sex)))
  expect_s3_class(g, "quelt_gof")
  expect_equal(g$data$A, fit$data$A)
})

test_that("quelt_stats gives the engine's statistics as a named vector", {
  old <- options(quelt.path = fake_quelt())
  on.exit(options(old))
  s <- quelt_stats(ex$A, ex$B, effects = c("ArcA", "Sender-A-sex"), attributes = ex$attributes)
  expect_equal(s, c(ArcA = 12, `Sender-A-sex` = 5))
})

test_that("an engine that goes the whole way is available", {
  old <- options(quelt.path = fake_quelt())
  on.exit(options(old))
  expect_true(quelt_available())
})

test_that("quelt_stats passes lambdas to quelt init like the other tasks", {
  old <- options(quelt.path = fake_quelt())
  on.exit(options(old))
  dir <- tempfile("quelt-stats-")
  got <- quelt_stats(ex$A, ex$B, effects = c("ArcA", "AT-T-A"), lambda = c("AT-T-A" = 3), dir = dir)
  args <- readLines(file.path(dir, "config-stats.txt.args"))
  expect_equal(option_value(args, "--lambda"), "AT-T-A=3")
  expect_named(got, c("ArcA", "Sender-A-sex"))
  expect_error(quelt_stats(ex$A, ex$B, effects = "ArcA", lambda = c(ArcA = 2)),
               "\"ArcA\" is not an alternating effect")
})

test_that("a refusal of quelt init shows the engine's reason, not only its usage line", {
  skip_without_init()
  cases <- list(
    list(function() quelt_estimate(ex$A, ex$B, effects = c("ArcA", "AT-T-A"), lambda = c("AT-T-A" = 0.5)),
         "quelt: --lambda AT-T-A=0.5: lambda must be at least 1"),
    list(function() quelt_estimate(ex$A, ex$B, effects = "ArcA", subphases = 31),
         "quelt: --subphases needs a number from 0 to 30"),
    list(function() quelt_simulate(1e7, effects = "EdgeA"),
         "quelt: --actors needs a number from 1 to 1000000"))
  for (case in cases) expect_error(case[[1]](), case[[2]], fixed = TRUE)
})
