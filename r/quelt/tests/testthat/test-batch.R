# Launchers and batches against the engine: a launcher in front of the engine changes no
# result; a batch gives every run's object as the run alone would, and a failing run its
# error without stopping the others.

ex <- quelt_example_data()
effects <- c("ArcA", "ReciprocityA", "ArcB", "ArcAB")

test_that("a launcher in front of the engine gives the same fit", {
  skip_without_init()
  alone <- quelt_estimate(ex$A, ex$B, effects = effects, seed = 5, runs = 1, phase3_steps = 300,
                          multiplication_factor = 2)
  behind <- quelt_estimate(ex$A, ex$B, effects = effects, seed = 5, runs = 1, phase3_steps = 300,
                           multiplication_factor = 2, launcher = "env QUELT_UNUSED=1")
  expect_equal(coef(behind), coef(alone))
  expect_error(quelt_estimate(ex$A, ex$B, effects = effects, launcher = "no-such-launcher-here -n 2"),
               "launcher: cannot find the program \"no-such-launcher-here\"")
  expect_error(quelt_estimate(ex$A, ex$B, effects = effects, launcher = c("a", "b")),
               "launcher must be one command line")
})

test_that("a batch returns each run's object, and a failing run's error", {
  skip_without_init()
  prepared <- lapply(1:2, function(s)
    quelt_estimate(ex$A, ex$B, effects = effects, seed = s, runs = 1, phase3_steps = 300,
                   multiplication_factor = 2, run_name = paste0("seed", s), run = FALSE))
  expect_s3_class(prepared[[1]], "quelt_run")
  expect_output(print(prepared[[1]]), "not run yet")
  broken <- quelt_gof(ex$A, ex$B, effects = effects, values = c(ArcA = -1), samples = 5,
                      proposals = 100, burn_in = 100, run_name = "broken", run = FALSE)
  unlink(broken$files$networkA)
  simulation <- quelt_simulate(8, effects = "EdgeA", values = c(EdgeA = -1), samples = 3,
                               proposals = 10, burn_in = 10, seed = 2, run = FALSE)
  out <- quelt_batch(c(prepared, list(broken, simulation)))
  expect_length(out, 4L)
  expect_s3_class(out[[1]], "quelt_fit")
  expect_s3_class(out[[2]], "quelt_fit")
  expect_s3_class(out[[3]], "error")
  expect_match(conditionMessage(out[[3]]), "quelt run \"broken\" failed")
  expect_s3_class(out[[4]], "quelt_sim")
  alone <- quelt_estimate(ex$A, ex$B, effects = effects, seed = 2, runs = 1, phase3_steps = 300,
                          multiplication_factor = 2)
  expect_equal(coef(out[[2]]), coef(alone))
  summary <- readLines(out[[1]]$files$console)
  expect_true(any(grepl("^==== Batch of 4 runs: 3 completed, 1 failed ====$", summary)))
  expect_error(quelt_batch(list(prepared[[1]], prepared[[1]])), "is given twice")
  expect_error(quelt_batch(list(1)), "runs must be a list of runs prepared with run = FALSE")
})
