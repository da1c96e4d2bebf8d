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
