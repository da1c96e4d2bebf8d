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

# Actors named in the data are matched by name, never paired by position.
named <- function(m, actors) {
  dimnames(m) <- list(actors, actors)
  m
}

test_that("B is put in A's order by the actors' names, or refused naming those that differ", {
  A <- matrix(c(0, 1, 0, 0, 0, 1, 0, 0, 0), 3, byrow = TRUE)  # a -> b -> c
  Bm <- matrix(c(0, 0, 1, 0, 0, 0, 0, 1, 0), 3, byrow = TRUE)  # in order c, a, b: c -> b, b -> a
  pair <- quelt:::.network_pair(named(A, c("a", "b", "c")), named(Bm, c("c", "a", "b")))
  expect_equal(pair$actors, c("a", "b", "c"))
  expect_equal(unname(pair$B), matrix(c(0L, 0L, 0L, 1L, 0L, 0L, 0L, 1L, 0L), 3, byrow = TRUE))
  expect_error(quelt:::.network_pair(named(A, c("a", "b", "c")), named(Bm, c("a", "b", "d"))),
               "A and B name different actors: only in A \"c\"; only in B \"d\"")
  rows_only <- A
  rownames(rows_only) <- c("a", "b", "c")
  expect_error(quelt:::.network_pair(rows_only, Bm), "row names and column names must name the same actors")
  twice <- named(A, c("a", "a", "c"))
  expect_error(quelt:::.network_pair(twice, Bm), "the actor name \"a\" is used twice")
  # Names on one side only: nothing to match, the positions stand.
  expect_equal(quelt:::.network_pair(named(A, c("a", "b", "c")), Bm)$B, matrix(as.integer(Bm), 3),
               ignore_attr = TRUE)
})

test_that("attributes named by actor are put in the actors' order, or refused naming them", {
  df <- data.frame(age = c(30, 10, 20), row.names = c("c", "a", "b"))
  a <- quelt:::.prepare_attributes(df, 3, actors = c("a", "b", "c"))
  expect_equal(a$age$codes, c(10, 20, 30))
  expect_error(quelt:::.prepare_attributes(data.frame(age = 1:3, row.names = c("a", "b", "x")), 3,
                                           actors = c("a", "b", "c")),
               "not actors \"x\"; actors without a value \"c\"")
  expect_error(quelt:::.prepare_attributes(list(sex = c(x = 1, y = 0, z = 1)), 3,
                                           actors = c("a", "b", "c")),
               "not actors \"x\", \"y\", \"z\"; actors without a value \"a\", \"b\", \"c\"")
  # A data frame without row names of its own is in the networks' order already.
  plain <- quelt:::.prepare_attributes(data.frame(age = c(5, 6, 7)), 3, actors = c("c", "a", "b"))
  expect_equal(plain$age$codes, c(5, 6, 7))
})

test_that("network objects give their vertex names and vertex attributes", {
  skip_if_not_installed("network")
  A <- matrix(c(0, 1, 0, 0, 0, 1, 1, 0, 0), 3, byrow = TRUE)
  na <- network::network(A, directed = TRUE)
  network::network.vertex.names(na) <- c("a", "b", "c")
  network::set.vertex.attribute(na, "sex", c(1, 0, 1))
  network::set.vertex.attribute(na, "team", c("x", "y", "x"))
  nb <- network::network(A[c(3, 1, 2), c(3, 1, 2)], directed = TRUE)
  network::network.vertex.names(nb) <- c("c", "a", "b")
  network::set.vertex.attribute(nb, "age", c(33, 11, 22))
  pair <- quelt:::.network_pair(na, nb)
  expect_equal(pair$actors, c("a", "b", "c"))
  expect_equal(unname(pair$B), unname(pair$A))
  expect_equal(names(pair$vertex_attributes), c("sex", "team", "age"))
  expect_equal(pair$vertex_attributes$age, c(11, 22, 33))
  attrs <- quelt:::.prepare_attributes(pair$vertex_attributes, 3, actors = pair$actors)
  expect_equal(vapply(attrs, `[[`, "", "kind"), c(sex = "binary", team = "categorical", age = "continuous"))
  # Unnamed vertices (the network package's own 1, 2, ...) carry no names to match.
  expect_null(quelt:::.network_pair(network::network(A), network::network(A))$actors)
  network::set.vertex.attribute(nb, "sex", c(0, 0, 0))
  expect_error(quelt:::.network_pair(na, nb), "the vertex attribute \"sex\" of A and of B differ")
})
