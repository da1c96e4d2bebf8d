# Shared test helpers: the engine, fixtures, random networks and a configuration writer
# for the engine of today (which the package itself leaves to quelt init).

has_engine <- function() nzchar(quelt_path(error = FALSE))

skip_without_engine <- function() {
  skip_if_not(has_engine(), "no quelt program (options(quelt.path), QUELT or PATH)")
}

# quelt init and the catalogue, without which the package writes no configuration.
skip_without_init <- function() {
  skip_without_engine()
  ok <- tryCatch({
    quelt_effects("directed")
    TRUE
  }, error = function(e) FALSE)
  skip_if_not(ok, "this quelt program has no init/effects --json")
}

fixture <- function(...) test_path("fixtures", ...)

# A fixture folder copied to a scratch folder, so tests never write into the sources.
fixture_copy <- function(name) {
  dir <- tempfile("quelt-fixture-")
  dir.create(dir)
  file.copy(list.files(fixture(name), full.names = TRUE), dir)
  dir
}

random_network <- function(n, p, directed) {
  m <- matrix(rbinom(n * n, 1, p), n)
  diag(m) <- 0L
  if (!directed) {
    m[lower.tri(m)] <- 0L
    m <- m + t(m)
  }
  m
}

png_file <- function() tempfile("quelt-plot-", fileext = ".png")

draw_png <- function(path, expr) {
  grDevices::png(path, width = 900, height = 700)
  on.exit(grDevices::dev.off())
  force(expr)
}

structural_labels <- list(
  directed = c(
    "ArcA", "ReciprocityA", "2-In-StarA", "2-Out-StarA", "3-In-StarA", "3-Out-StarA",
    "Mixed-2-StarA", "030TA", "030CA", "SinkA", "SourceA", "IsoA", "AinS-A", "AoutS-A",
    "AinAoutS-A", "Ain1outS-A", "1inAoutS-A", "AT-T-A", "AT-C-A", "AT-D-A", "AT-U-A",
    "A2P-T-A", "A2P-D-A", "A2P-U-A",
    "ArcB", "ReciprocityB", "2-In-StarB", "2-Out-StarB", "3-In-StarB", "3-Out-StarB",
    "Mixed-2-StarB", "030TB", "030CB", "SinkB", "SourceB", "IsoB", "K-In-StarB", "AoutS-B",
    "AinAoutS-B", "Ain1outS-B", "1inAoutS-B", "AT-T-B", "AT-C-B", "AT-D-B", "AT-U-B",
    "A2P-T-B", "DA2P-B", "UA2P-B",
    "ArcAB", "ReciprocityAB", "ReciprocityAAB", "ReciprocityABB", "ReciprocityAABB",
    "2-In-StarAB", "2-Out-StarAB", "3-In-StarAAB", "3-Out-StarAAB", "3-In-StarABB",
    "3-Out-StarABB", "Mixed-2-StarAB", "Mixed-2-starBA", "TABA", "TABB", "TBBA", "TBAB",
    "TAAB", "TBAA", "CAAB", "CBBA", "IsoAB", "AT-T-ABA", "AT-C-ABA", "AT-D-ABA", "AT-U-ABA",
    "AT-T-BAB", "AT-C-BAB", "AT-D-BAB", "AT-U-BAB"),
  undirected = c(
    "EdgeA", "2-StarA", "3-StarA", "TriangleA", "IsolateA", "AS-A", "AT-A", "A2P-A",
    "EdgeB", "2-StarB", "3-StarB", "TriangleB", "IsolateB", "AS-B", "AT-B", "A2P-B",
    "EdgeAB", "2-StarAB", "3-StarAAB", "3-StarABB", "TriangleAAB", "TriangleABB",
    "isolatesAB", "AT-ABA", "AT-BAB"))

alternating <- function(label) {
  label %in% c(structural_labels$directed[c(13:24, 37:48, 71:78)],
               structural_labels$undirected[c(6:8, 14:16, 24:25)])
}

family_labels <- list(
  directed = list(
    binary = c("Interaction-A", "Sender-A", "Receiver-A", "T1u11A", "T2u11A", "T1au12A",
               "T1au13A", "T1au14A", "Interaction-B", "Sender-B", "Receiver-B", "T1u11B",
               "T2u11B", "T1au12B", "T1au13B", "T1au14B", "Sender-AB", "Receiver-AB",
               "Exchange-AB", "Exchange-BA", "mrb", "mrbm"),
    continuous = c(paste0(rep(c("SenderA", "ReceiverA", "Single SumA", "Single DifferenceA",
                                "Single ProductA", "Mutual SumA", "Mutual DifferenceA",
                                "Mutual ProductA"), 1), " of Continuous Attr"),
                   paste0(c("SenderB", "ReceiverB", "Single SumB", "Single DifferenceB",
                            "Single ProductB", "Mutual SumB", "Mutual DifferenceB",
                            "Mutual ProductB"), " of Continuous Attr"),
                   paste0(c("msender", "mreceiver", "msum", "mdiff", "mExchangeAB",
                            "mExchangeBA", "msumm", "mdiffm"), " of Continuous Attr")),
    categorical = c("Matching ArcA", "Mismatching ArcA", "Matching ReciprocityA",
                    "Mismatching ReciprocityA", "Matching ArcB", "Mismatching ArcB",
                    "Matching ReciprocityB", "Mismatching ReciprocityB", "Matching ArcAB",
                    "Mismatching ArcAB", "Matching ReciprocityAB", "Mismatching ReciprocityAB")),
  undirected = list(
    binary = c("ActivityA", "Interaction-A", "O1auA", "O1buA", "O2auA", "O2bA", "O3uA",
               "T1uA", "T2uA", "T3uA", "ActivityB", "Interaction-B", "O1auB", "O1buB",
               "O2auB", "O2bB", "O3uB", "T1uB", "T2uB", "T3uB", "Activity", "Interaction"),
    continuous = c("SumA of Continuous Attr", "DifferenceA of Continuous Attr",
                   "ProductA of Continuous Attribute", "SumB of Continuous Attr",
                   "DifferenceB of Continuous Attr", "ProductB of Continuous Attribute",
                   "msumn of Continuous Attr", "mdiffn of Continuous Attr"),
    categorical = c("Matching EdgeA", "Mismatching EdgeA", "Matching EdgeB",
                    "Mismatching EdgeB", "msamecn", "mdiffcn")))

# An estimation configuration for the engine, written the way the engine reads it; the
# networks and attributes are written with the package's own writers. `effects` holds the
# labels as the engine prints them ("Sender-A-sex" for a family).
write_test_config <- function(dir, A, B, directed, effects, attributes = NULL) {
  kind <- if (directed) "directed" else "undirected"
  n <- nrow(A)
  quelt:::.write_network(A, file.path(dir, "networkA.txt"))
  quelt:::.write_network(B, file.path(dir, "networkB.txt"))
  attrs <- quelt:::.prepare_attributes(attributes, n)
  files <- quelt:::.write_attributes(attrs, n, dir)
  entry <- function(label, on) {
    sprintf("%s %d 0.0%s", gsub(" ", "_", label), as.integer(on),
            if (alternating(label)) " 2.0" else "")
  }
  lines <- c("RunName test", paste("OutputDirectory", dir), "SamplerVariant 0",
             sprintf("TaskAndNetworkKind 2 %d", if (directed) 2L else 1L),
             paste("NumberOfActors", n), "DyadMode 0",
             paste("ObservedNetworkA", file.path(dir, "networkA.txt")),
             paste("ObservedNetworkB", file.path(dir, "networkB.txt")),
             "StructuralEffects 1")
  for (lab in structural_labels[[kind]]) lines <- c(lines, entry(lab, lab %in% effects))
  lines <- c(lines, "AttributeEffects 1")
  for (k in c("binary", "continuous", "categorical")) {
    sel <- Filter(function(a) a$kind == k, attrs)
    title <- paste0(toupper(substr(k, 1, 1)), substring(k, 2), "Attributes")
    if (length(sel) == 0L) {
      lines <- c(lines, paste(title, 0))
      next
    }
    lines <- c(lines, paste(title, 1, length(sel)), paste0(title, "File ", files[[k]]))
    for (a in sel) {
      for (fam in family_labels[[kind]][[k]]) {
        lines <- c(lines, entry(fam, paste0(fam, "-", a$name) %in% effects))
      }
    }
  }
  lines <- c(lines, "CovariateNetworks 0", "SubPhases 1", "InitialGain 0.1",
             "MultiplicationFactor 1", "Phase3Steps 10", "EstimationRuns 1",
             "GofAfterEstimation 0")
  path <- file.path(dir, "config.txt")
  writeLines(lines, path)
  path
}

skip_without_results <- function() {
  skip_without_engine()
  skip_if_not(quelt_available(), "this quelt program has no init, effects --json or results files")
}
