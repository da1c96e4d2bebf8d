library(testthat)
library(quelt)

test_check("quelt")
