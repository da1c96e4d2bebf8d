# Every plot draws to a PNG file without error.

test_that("a fit plots its phase-2 paths and phase-3 traces", {
  fit <- quelt_read(fixture_copy("est"))
  for (which in list("phase2", "phase3", c("phase2", "phase3"))) {
    path <- png_file()
    draw_png(path, plot(fit, which = which))
    expect_gt(file.size(path), 1000)
  }
})

test_that("a goodness-of-fit result plots statistics, degree and geodesic distributions", {
  g <- quelt_read(fixture_copy("gof"))
  for (which in c("statistics", "degree", "geodesic")) {
    path <- png_file()
    draw_png(path, plot(g, which = which))
    expect_gt(file.size(path), 1000)
  }
  path <- png_file()
  draw_png(path, plot(g))
  expect_true(file.exists(path))
})

test_that("a simulation plots its statistic traces", {
  sim <- quelt_read(fixture_copy("sim"))
  path <- png_file()
  draw_png(path, plot(sim))
  expect_gt(file.size(path), 1000)
})

test_that("a fit without a trace is refused with a message", {
  dir <- fixture_copy("est")
  unlink(file.path(dir, "trace-est.txt"))
  fit <- quelt_read(dir)
  expect_error(plot(fit), "this fit has no trace")
})

test_that("a fit of many parameters is drawn on pages of at most twelve panels", {
  dir <- fixture_copy("est")
  tr <- read.delim(file.path(dir, "trace-est.txt"), check.names = FALSE)
  extra <- as.data.frame(matrix(rnorm(nrow(tr) * 10), nrow(tr),
                                dimnames = list(NULL, paste0("X", 1:10))))
  write.table(cbind(tr, extra), file.path(dir, "trace-est.txt"), sep = "\t", quote = FALSE,
              row.names = FALSE)
  fit <- quelt_read(dir)
  path <- tempfile("quelt-plot-", fileext = "-%d.png")
  grDevices::png(path, width = 900, height = 700)
  plot(fit, layout = "separate")
  grDevices::dev.off()
  expect_equal(length(Sys.glob(sub("%d", "*", path, fixed = TRUE))), 4L)
})

test_that("a plot of several pages keeps every page on a PNG device", {
  fit <- quelt_read(fixture_copy("est"))
  # On a device that writes one file per page, or overwrites its one file, the pages go
  # on one page as a grid of all their panels.
  path <- tempfile("quelt-plot-", fileext = "-%d.png")
  grDevices::png(path, width = 900, height = 700)
  plot(fit)
  grDevices::dev.off()
  expect_equal(length(Sys.glob(sub("%d", "*", path, fixed = TRUE))), 1L)
  # One file per page.
  stem <- tempfile("quelt-plot-")
  files <- plot(fit, file = paste0(stem, ".png"))
  expect_equal(files, paste0(stem, c("-1.png", "-2.png")))
  expect_true(all(file.size(files) > 1000))
  g <- quelt_read(fixture_copy("gof"))
  files <- plot(g, file = paste0(stem, "-gof.png"))
  expect_equal(length(files), 3L)
  expect_true(all(file.exists(files)))
  expect_error(plot(fit, file = 3), "file must be one path")
})
