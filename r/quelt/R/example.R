# The small data shipped with the package.

quelt_example_data <- function() {
  dir <- system.file("extdata", package = "quelt")
  if (!nzchar(dir)) stop("the package's extdata folder is missing", call. = FALSE)
  read_net <- function(f) {
    v <- scan(file.path(dir, f), what = integer(), quiet = TRUE)
    n <- as.integer(round(sqrt(length(v))))
    matrix(v, n, n, byrow = TRUE)
  }
  attrs <- utils::read.delim(file.path(dir, "attributes.txt"), check.names = FALSE)
  list(A = read_net("networkA.txt"), B = read_net("networkB.txt"), attributes = attrs)
}
