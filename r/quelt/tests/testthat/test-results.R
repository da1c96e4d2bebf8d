# Reading results files into R objects, and their methods.

test_that("an estimation's results and trace are read, extra keys and nulls tolerated", {
  fit <- quelt_read(fixture_copy("est"))
  expect_s3_class(fit, "quelt_fit")
  expect_true(fit$converged)
  expect_equal(fit$runs_done, 2)
  expect_true(fit$directed)
  expect_equal(fit$n, 20)
  expect_equal(coef(fit), c(ArcA = -1.9, ReciprocityA = 1.2, ArcB = -1.5, ArcAB = 0.8,
                            `Sender-A-sex` = 0.35))
  v <- vcov(fit)
  expect_equal(dim(v), c(5L, 5L))
  expect_equal(rownames(v), names(coef(fit)))
  expect_equal(v, t(v))
  expect_true(is.na(fit$runs$overallRatio[1]))
  expect_equal(fit$runs$overallRatio[2], 0.118)
  expect_equal(fit$runs$seconds.phase2, c(0.5, 0.6))
  expect_true(all(is.na(fit$model$lambda)))
  df <- as.data.frame(fit)
  expect_named(df, c("label", "block", "observed", "estimate", "se", "t", "mcError", "ess"))
  expect_equal(df$se, c(0.21, 0.4, 0.18, 0.3, 0.2))
  expect_equal(names(fit$trace), c("run", "phase", "subphase", "step", names(coef(fit))))
  expect_equal(sort(unique(fit$trace$phase)), c(2, 3))
})

test_that("the summary shows estimates, standard errors and t-ratios with the verdict", {
  fit <- quelt_read(fixture_copy("est"))
  s <- summary(fit)
  expect_s3_class(s, "summary.quelt_fit")
  expect_equal(colnames(s$coefficients),
               c("Observed", "Estimate", "Std. Error", "z value", "Pr(>|z|)", "t-ratio", "MC error", "ESS"))
  out <- capture.output(print(s))
  expect_match(out[1], "quelt estimation: directed networks A and B, 20 actors, seed 42")
  header <- grep("Estimate", out, value = TRUE)
  expect_match(header, "Block +Observed +Estimate +Std. Error +z value +Pr\\(>\\|z\\|\\) +t-ratio$")
  expect_true(any(grepl("^ArcA +A +60 +-1.90000 +0.21000", out)))
  expect_true(any(grepl("^Converged after 2 of 5 runs: largest \\|t\\| 0.042 \\(limit 0.1\\), overall convergence ratio 0.118", out)))
  expect_false(any(grepl("To converge", out)))
  expect_match(paste(capture.output(print(fit)), collapse = "\n"), "Converged after 2 of 5 runs")
})

test_that("the summary tests each estimate by z = estimate / SE, with stars from its p-value", {
  fit <- quelt_read(fixture_copy("est"))
  tab <- summary(fit)$coefficients
  expect_equal(unname(tab[, "z value"]), c(-1.9 / 0.21, 1.2 / 0.4, -1.5 / 0.18, 0.8 / 0.3, 0.35 / 0.2))
  expect_equal(unname(tab[, "Pr(>|z|)"]), 2 * pnorm(-abs(unname(tab[, "z value"]))))
  expect_equal(unname(tab[, "t-ratio"]), fit$parameters$t)
  out <- capture.output(print(summary(fit)))
  row <- function(label) grep(paste0("^", label, " "), out, value = TRUE)
  expect_match(row("ArcA"), "-9.048 +< ?2e-16 +\\*\\*\\* +0.002$")
  expect_match(row("ReciprocityA"), "3.000 +0.0027 +\\*\\* +0.014$")
  expect_match(row("Sender-A-sex"), "1.750 +0.0801 +\\. +0.027$")
  expect_true(any(grepl("^Signif. codes:", out)))
})

test_that("a fit that did not converge has no stars; a large overall ratio warns", {
  dir <- fixture_copy("est")
  path <- file.path(dir, "results-est.json")
  r <- jsonlite::fromJSON(path, simplifyVector = FALSE)
  r$estimation$converged <- FALSE
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  out <- capture.output(print(summary(quelt_read(path))))
  expect_false(any(grepl("\\*", grep("^(ArcA|ReciprocityA|ArcB) ", out, value = TRUE))))
  expect_true(any(grepl("^No significance stars: the estimation did not converge", out)))
  expect_false(any(grepl("^Signif. codes:", out)))

  r$estimation$converged <- TRUE
  r$estimation$runs[[2]]$overallRatio <- 0.31
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  fit <- quelt_read(path)
  expect_warning(s <- summary(fit), "overall convergence ratio is 0.310, above 0.25")
  expect_true(any(grepl("ratio is above 0.25", capture.output(print(s)))))
  r$estimation$runs[[2]]$overallRatio <- 0.25
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  expect_silent(summary(quelt_read(path)))
})

test_that("a degenerate last run says why", {
  dir <- fixture_copy("est")
  path <- file.path(dir, "results-est.json")
  r <- jsonlite::fromJSON(path, simplifyVector = FALSE)
  r$estimation$converged <- FALSE
  r$estimation$runs[[2]]$converged <- FALSE
  r$estimation$runs[[2]]$degenerate <- TRUE
  r$estimation$runs[[2]]$degenerateReason <- "ArcB did not vary in phase 1 (the same value in all 22 steps)"
  r$estimation$runs[[2]]$notVarying <- list("ArcB")
  r$estimation$runs[[2]]$dependent <- list()
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  fit <- quelt_read(path)
  expect_true(fit$degenerate)
  expect_equal(fit$degenerate_reason, "ArcB did not vary in phase 1 (the same value in all 22 steps)")
  out <- capture.output(print(summary(fit)))
  expect_true(any(out == "Degenerate model: ArcB did not vary in phase 1 (the same value in all 22 steps)."))
  expect_false(quelt_read(fixture_copy("est"))$degenerate)
})

test_that("a trace of another run than the results file's is refused", {
  dir <- fixture_copy("est")
  path <- file.path(dir, "results-est.json")
  trace <- file.path(dir, "trace-est.txt")
  r <- jsonlite::fromJSON(path, simplifyVector = FALSE)
  r$estimation$traceBytes <- file.size(trace)
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  expect_s3_class(quelt_read(dir), "quelt_fit")
  # A later run of the same name, stopped part way, rewrote the trace.
  writeLines(readLines(trace)[1:3], trace)
  expect_error(quelt_read(dir), "trace file .* is not the one of the run in .*results-est.json")
  unlink(trace)
  expect_null(quelt_read(dir)$trace)
})

test_that("the verdict counts runs in words", {
  fit <- quelt_read(fixture_copy("est"))
  fit$runs_done <- 1
  expect_match(quelt:::.verdict(fit), "^Converged after 1 of 5 runs:")
  fit$settings$estimationRuns <- NULL
  expect_match(quelt:::.verdict(fit), "^Converged after 1 run:")
})

test_that("a fit that did not converge says what to change", {
  dir <- fixture_copy("est")
  path <- file.path(dir, "results-est.json")
  r <- jsonlite::fromJSON(path, simplifyVector = FALSE)
  r$estimation$converged <- FALSE
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  out <- capture.output(print(summary(quelt_read(path))))
  expect_true(any(grepl("^NOT converged after 2 of 5 runs", out)))
  expect_true(any(grepl("To converge: the automatic mode", out)))
})

test_that("the verdict gives the Monte Carlo errors and the cause of a failed check", {
  dir <- fixture_copy("est")
  path <- file.path(dir, "results-est.json")
  r <- jsonlite::fromJSON(path, simplifyVector = FALSE)
  for (i in seq_along(r$estimation$parameters)) {
    r$estimation$parameters[[i]]$mcError <- 0.02 + i / 1000
    r$estimation$parameters[[i]]$ess <- 2000 - i
  }
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  fit <- quelt_read(path)
  expect_equal(fit$parameters$mcError, 0.02 + seq_len(5) / 1000)
  out <- capture.output(print(summary(fit)))
  expect_true(any(grepl("MC error +ESS", out)))
  expect_true(any(grepl("Largest Monte Carlo error of a t-ratio: 0.025 \\(smallest effective sample size 1995\\)", out)))
  expect_false(any(grepl("failed by", out)))
  for (cause in c("noise", "distance")) {
    r$estimation$converged <- FALSE
    r$estimation$failure <- cause
    jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
    expect_match(quelt:::.verdict(quelt_read(path)), paste("The check failed by", cause))
  }
})

test_that("a goodness-of-fit result holds its table rows, samples and distributions", {
  g <- quelt_read(fixture_copy("gof"))
  expect_s3_class(g, "quelt_gof")
  expect_equal(g$samples, 60)
  expect_equal(dim(g$simulated), c(60L, 5L))
  expect_equal(colnames(g$simulated), g$statistics$label)
  expect_equal(names(g$distributions),
               c("geodesicQuartilesA", "geodesicA", "inDegreeA", "outDegreeA",
                 "geodesicQuartilesB", "geodesicB", "inDegreeB", "outDegreeB"))
  expect_equal(colnames(g$distributions$geodesicQuartilesB$simulated), c("G25", "G50", "G75", "G100"))
  expect_equal(names(g$distributions$inDegreeA$observed), as.character(0:19))
  expect_equal(colnames(g$distributions$geodesicA$simulated), c(as.character(1:19), "none"))
  df <- as.data.frame(g)
  expect_equal(df$type, rep(c("statistic", "feature"), c(5, 3)))
  expect_equal(df$t[1:5], (g$statistics$observed - g$statistics$mean) / g$statistics$sd)
  out <- capture.output(print(g))
  expect_match(out[1], "quelt goodness of fit: directed networks")
})

test_that("a simulation holds its samples as a data frame and the distribution files", {
  sim <- quelt_read(fixture_copy("sim"))
  expect_s3_class(sim, "quelt_sim")
  df <- as.data.frame(sim)
  expect_equal(dim(df), c(40L, 4L))
  expect_named(df, c("EdgeA", "AS-A", "EdgeB", "EdgeAB"))
  expect_equal(colMeans(df), stats::setNames(sim$statistics$mean, sim$statistics$label))
  expect_equal(sim$acceptance_rate, 0.2381)
  expect_equal(names(sim$distributions),
               c("degreeA", "degreeB", "geodesicA", "geodesicB", "clusteringA", "clusteringB"))
  expect_equal(dim(sim$distributions$degreeA), c(40L, 10L))
  expect_equal(rowSums(sim$distributions$degreeA), rep(10, 40))
  expect_named(sim$distributions$clusteringA, c("mlocal", "global", "giant"))
  expect_equal(summary(sim)$label, names(df))
  expect_match(capture.output(print(sim))[2], "40 samples, acceptance rate 0.2381")
})

test_that("sample files appended to by a second run are read from their last header", {
  path <- tempfile(fileext = ".txt")
  writeLines(c("d0 d1 d2 ", "1 2 0 ", "3 0 0 ", "d0 d1 d2 ", "0 1 2 "), path)
  expect_equal(unname(quelt:::.sample_rows(path)), matrix(c(0, 1, 2), 1))
})

test_that("quelt_read finds the run in a folder and refuses unclear paths", {
  dir <- fixture_copy("est")
  expect_equal(quelt_read(dir)$run_name, "est")
  expect_error(quelt_read(tempfile()), "^path: no file")
  file.copy(file.path(dir, "results-est.json"), file.path(dir, "results-other.json"))
  expect_error(quelt_read(dir), "holds several runs \\(est, other\\); give run_name")
  expect_equal(quelt_read(dir, "other")$task, "estimation")
  bad <- file.path(dir, "results-bad.json")
  writeLines("{\"task\": ", bad)
  expect_error(quelt_read(bad), "cannot read the results file")
})

test_that("per-sample arrays and a covariance written as null are read as absent", {
  dir <- fixture_copy("gof")
  path <- file.path(dir, "results-gof.json")
  r <- jsonlite::fromJSON(path, simplifyVector = FALSE)
  r$gof$simulated <- NULL
  r$gof["simulated"] <- list(NULL)
  for (nm in names(r$gof$distributions)) r$gof$distributions[[nm]]["simulated"] <- list(NULL)
  r$gof$extraFigure <- 3
  jsonlite::write_json(r, path, auto_unbox = TRUE, null = "null", digits = NA)
  g <- quelt_read(path)
  expect_equal(nrow(g$simulated), 0L)
  expect_equal(nrow(g$distributions$inDegreeA$simulated), 0L)
  expect_equal(length(g$distributions$inDegreeA$observed), 20L)
  png <- png_file()
  draw_png(png, plot(g, which = "degree"))
  expect_gt(file.size(png), 1000)

  edir <- fixture_copy("est")
  epath <- file.path(edir, "results-est.json")
  e <- jsonlite::fromJSON(epath, simplifyVector = FALSE)
  e$estimation["covariance"] <- list(NULL)
  e$estimation$parameters[[2]]["se"] <- list(NULL)
  jsonlite::write_json(e, epath, auto_unbox = TRUE, null = "null", digits = NA)
  fit <- quelt_read(epath)
  expect_equal(dim(vcov(fit)), c(5L, 5L))
  expect_true(all(is.na(vcov(fit))))
  expect_true(is.na(fit$parameters$se[2]))
  expect_output(print(summary(fit)), "ReciprocityA")
})
