# The files the package writes for the engine.

test_that("attribute kinds come from the R types and can be overridden", {
  n <- 4
  a <- quelt:::.prepare_attributes(
    data.frame(flag = c(TRUE, FALSE, NA, TRUE), sex = c(1L, 0L, 0L, 1L), zeroone = c(0, 1, 1, 0),
               age = c(20.5, 31, NA, 44), grp = factor(c("b", "a", "b", NA)),
               city = c("x", "y", "y", "x"), stringsAsFactors = FALSE), n,
    kinds = c(zeroone = "continuous"))
  expect_equal(vapply(a, `[[`, "", "kind"),
               c(flag = "binary", sex = "binary", zeroone = "continuous", age = "continuous",
                 grp = "categorical", city = "categorical"))
  expect_equal(a$flag$codes, c(1, 0, 9999, 1))
  expect_equal(a$age$codes, c(20.5, 31, 9999, 44))
  expect_equal(a$grp$codes, c(2, 1, 2, 9999))
  expect_equal(a$grp$levels, c("a", "b"))
  expect_equal(a$city$codes, c(1, 2, 2, 1))
  expect_equal(quelt:::.attribute_values(a$grp), factor(c("b", "a", "b", NA)))
  expect_equal(quelt:::.attribute_values(a$flag), c(1, 0, NA, 1))
})

test_that("each kind has one tab-separated file, names first, a line per actor", {
  dir <- tempfile("quelt-data-")
  dir.create(dir)
  a <- quelt:::.prepare_attributes(list(sex = c(1, 0, 1), age = c(1.25, 3, NA),
                                        club = c(0, 0, 1), grp = c("u", "v", "u")), 3)
  files <- quelt:::.write_attributes(a, 3, dir)
  expect_named(files, c("binary", "continuous", "categorical"))
  expect_equal(readLines(files$binary), c("sex\tclub", "1\t0", "0\t0", "1\t1"))
  expect_equal(readLines(files$continuous), c("age", "1.25", "3", "9999"))
  expect_equal(readLines(files$categorical), c("grp", "1", "2", "1"))
})

test_that("networks are written as 0/1 rows and covariates as a name and n rows each", {
  dir <- tempfile("quelt-data-")
  dir.create(dir)
  m <- matrix(c(0L, 1L, 0L, 0L, 0L, 1L, 1L, 0L, 0L), 3, byrow = TRUE)
  path <- quelt:::.write_network(m, file.path(dir, "net.txt"))
  expect_equal(readLines(path), c("0 1 0", "0 0 1", "1 0 0"))
  covs <- quelt:::.prepare_covariates(list(dist = matrix(c(0, 1.5, 2, 1.5, 0, 3, 2, 3, 0), 3),
                                           same = diag(3)), 3)
  cpath <- quelt:::.write_covariates(covs, dir)
  expect_equal(readLines(cpath), c("dist", "0\t1.5\t2", "1.5\t0\t3", "2\t3\t0",
                                   "same", "1\t0\t0", "0\t1\t0", "0\t0\t1"))
})

test_that("a value equal to the missing code is warned about", {
  expect_warning(quelt:::.prepare_attributes(list(age = c(9999, 1)), 2), "reads as missing")
})

test_that("the shipped data are a directed pair with an attribute", {
  ex <- quelt_example_data()
  expect_equal(dim(ex$A), c(20L, 20L))
  expect_equal(dim(ex$B), c(20L, 20L))
  expect_false(isSymmetric(ex$A))
  expect_named(ex$attributes, "sex")
  expect_true(all(ex$attributes$sex %in% 0:1))
})

test_that("attribute vectors named by actor follow the actors' order of the networks", {
  a <- quelt:::.prepare_attributes(list(sex = c(b = 1, c = 0, a = 1), age = c(5, 6, 7)), 3,
                                   actors = c("a", "b", "c"))
  expect_equal(a$sex$codes, c(1, 1, 0))
  expect_equal(a$age$codes, c(5, 6, 7))
  expect_error(quelt:::.prepare_attributes(list(sex = c(x = 1, y = 0, z = 1)), 3,
                                           actors = c("a", "b", "c")),
               "the names of \"sex\" are not the actors' names")
  unnamed <- quelt:::.prepare_attributes(list(sex = c(b = 1, c = 0, a = 0)), 3)
  expect_equal(unnamed$sex$codes, c(1, 0, 0))
})
