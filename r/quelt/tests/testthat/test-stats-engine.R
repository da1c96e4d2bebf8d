# The networks and attributes the package writes, read by the engine of today through a
# hand-written configuration: the statistics it reports are the counts computed in R.

reciprocated <- function(m) sum(m * t(m)) / 2

test_that("directed networks and attributes written by the package give the engine's counts", {
  skip_without_engine()
  set.seed(11)
  for (case in 1:4) {
    n <- sample(5:14, 1)
    A <- random_network(n, 0.3, TRUE)
    B <- random_network(n, 0.3, TRUE)
    sex <- rbinom(n, 1, 0.5)
    age <- round(runif(n, 10, 60), 1)
    grp <- factor(sample(c("x", "y", "z"), n, TRUE))
    dir <- tempfile("quelt-stats-")
    dir.create(dir)
    effects <- c("ArcA", "ReciprocityA", "ArcB", "ArcAB", "Sender-A-sex",
                 "SenderA of Continuous Attr-age", "Matching ArcA-grp")
    cfg <- write_test_config(dir, A, B, TRUE, effects,
                             list(sex = sex, age = age, grp = grp))
    got <- quelt:::.stats_of_config(cfg)
    same <- outer(as.integer(grp), as.integer(grp), "==")
    want <- c(ArcA = sum(A), ReciprocityA = reciprocated(A),
              `Sender-A-sex` = sum(A * sex),
              `SenderA of Continuous Attr-age` = sum(A * age),
              `Matching ArcA-grp` = sum(A * same),
              ArcB = sum(B), ArcAB = sum(A * B))
    expect_setequal(names(got), names(want))
    expect_equal(got[names(want)], want, tolerance = 1e-4, info = paste("case", case))
  }
})

test_that("undirected networks written by the package give the engine's counts", {
  skip_without_engine()
  set.seed(12)
  for (case in 1:4) {
    n <- sample(5:14, 1)
    A <- random_network(n, 0.3, FALSE)
    B <- random_network(n, 0.3, FALSE)
    dir <- tempfile("quelt-stats-")
    dir.create(dir)
    flag <- sample(c(TRUE, FALSE), n, TRUE)
    cfg <- write_test_config(dir, A, B, FALSE,
                             c("EdgeA", "2-StarA", "TriangleA", "EdgeB", "EdgeAB",
                               "ActivityA-flag"),
                             list(flag = flag))
    got <- quelt:::.stats_of_config(cfg)
    deg <- rowSums(A)
    want <- c(EdgeA = sum(A) / 2, `2-StarA` = sum(choose(deg, 2)),
              TriangleA = sum(diag(A %*% A %*% A)) / 6,
              `ActivityA-flag` = sum(deg * flag),
              EdgeB = sum(B) / 2, EdgeAB = sum(A * B) / 2)
    expect_setequal(names(got), names(want))
    expect_equal(got[names(want)], want, tolerance = 1e-6, info = paste("case", case))
  }
})

test_that("a missing binary value is written as 9999 and read by the engine as such", {
  skip_without_engine()
  A <- matrix(0L, 4, 4)
  A[1, 2] <- A[2, 3] <- A[3, 1] <- A[4, 1] <- 1L
  B <- t(A)
  dir <- tempfile("quelt-stats-")
  dir.create(dir)
  cfg <- write_test_config(dir, A, B, TRUE, c("ArcA", "Sender-A-sex"),
                           list(sex = c(1, NA, 0, 1)))
  expect_equal(readLines(file.path(dir, "binary.txt")), c("sex", "1", "9999", "0", "1"))
  got <- quelt:::.stats_of_config(cfg)
  expect_equal(unname(got["ArcA"]), 4)
})
