# Finding the engine: options(quelt.path), then QUELT, then the PATH.

fake_engine <- function(dir, name = "quelt", body = "exit 0") {
  path <- file.path(dir, name)
  writeLines(c("#!/bin/sh", body), path)
  Sys.chmod(path, "0755")
  normalizePath(path)
}

test_that("the option comes before the environment variable, which comes before the PATH", {
  dir <- tempfile("quelt-bin-")
  dir.create(dir)
  by_option <- fake_engine(dir, "by-option")
  by_env <- fake_engine(dir, "by-env")
  on_path <- fake_engine(dir, "quelt")
  withr_path <- paste(dir, Sys.getenv("PATH"), sep = .Platform$path.sep)
  old <- options(quelt.path = by_option)
  on.exit(options(old), add = TRUE)
  old_env <- Sys.getenv(c("QUELT", "PATH"), unset = NA)
  on.exit({
    for (nm in names(old_env)) {
      if (is.na(old_env[[nm]])) Sys.unsetenv(nm) else do.call(Sys.setenv, as.list(old_env[nm]))
    }
  }, add = TRUE)
  Sys.setenv(QUELT = by_env, PATH = withr_path)
  expect_equal(quelt_path(), by_option)
  options(quelt.path = NULL)
  expect_equal(quelt_path(), by_env)
  Sys.unsetenv("QUELT")
  expect_equal(quelt_path(), on_path)
})

test_that("a missing engine is a clear error naming all three places", {
  old <- options(quelt.path = NULL)
  on.exit(options(old), add = TRUE)
  old_env <- Sys.getenv(c("QUELT", "PATH"), unset = NA)
  on.exit({
    for (nm in names(old_env)) {
      if (is.na(old_env[[nm]])) Sys.unsetenv(nm) else do.call(Sys.setenv, as.list(old_env[nm]))
    }
  }, add = TRUE)
  Sys.unsetenv("QUELT")
  Sys.setenv(PATH = tempfile("no-such-dir-"))
  expect_error(quelt_path(), "options\\(quelt.path.*QUELT.*PATH")
  expect_identical(quelt_path(error = FALSE), "")
  expect_false(quelt_available())
})

test_that("an option or variable naming no executable file is refused by name", {
  missing <- tempfile("not-there-")
  old <- options(quelt.path = missing)
  on.exit(options(old), add = TRUE)
  expect_error(quelt_path(), "options\\(quelt.path\\) names .*not an executable file")
  options(quelt.path = NULL)
  old_q <- Sys.getenv("QUELT", unset = NA)
  on.exit(if (is.na(old_q)) Sys.unsetenv("QUELT") else Sys.setenv(QUELT = old_q), add = TRUE)
  Sys.setenv(QUELT = tempdir())
  expect_error(quelt_path(), "QUELT names .*not an executable file")
})

test_that("an engine without the catalogue command is not available, and its errors are shown", {
  dir <- tempfile("quelt-bin-")
  dir.create(dir)
  old <- options(quelt.path = fake_engine(dir, "old-quelt",
    c("echo 'quelt: unknown option \"--json\"' >&2", "exit 2")))
  on.exit(options(old), add = TRUE)
  expect_false(quelt_available())
  expect_error(quelt_effects("directed"), "quelt effects failed \\(exit status 2\\).*unknown option")
})

test_that("the catalogue is read from the engine's JSON, tolerating extra keys", {
  # A program that lists the catalogue but cannot run is not available.
  dir <- tempfile("quelt-bin-")
  dir.create(dir)
  json <- fixture("effects-directed.json")
  old <- options(quelt.path = fake_engine(dir, "cat-quelt", sprintf("cat '%s'", json)))
  on.exit(options(old), add = TRUE)
  expect_false(quelt_available())
  eff <- quelt_effects("directed")
  expect_s3_class(eff, "data.frame")
  expect_named(eff, c("label", "block", "kind", "lambda", "attributeKind", "description"))
  expect_equal(eff$label[1:3], c("ArcA", "ReciprocityA", "2-In-StarA"))
  expect_true(eff$lambda[eff$label == "AT-T-A"])
  expect_true(is.na(eff$attributeKind[1]))
  expect_equal(eff$attributeKind[eff$label == "Sender-A"], "binary")
  expect_error(quelt_effects("both"), "kind must be \"directed\" or \"undirected\"")
})

test_that("the engine's own catalogue has every kind of row", {
  skip_without_init()
  for (kind in c("directed", "undirected")) {
    eff <- quelt_effects(kind)
    expect_true(all(c("structural", "alternating", "family") %in% eff$kind), info = kind)
    expect_true(all(eff$block %in% c("A", "B", "AB")), info = kind)
    expect_true(all(nzchar(eff$description)), info = kind)
  }
})
