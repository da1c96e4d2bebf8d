\name{plot.quelt_fit}
\alias{plot.quelt_fit}
\alias{plot.quelt_sim}
\alias{plot.quelt_gof}
\title{Plots of quelt results}
\description{
Base-graphics plots. For a fit, the phase-2 parameter paths of every run (one
panel per parameter, dotted lines where a sub-phase or run starts, the estimate
dashed) and the phase-3 statistics of the last run with the observed value in
red. For a goodness-of-fit result, boxplots of the simulated values with the
observed values drawn over them in red: the model statistics (standardised by
the simulated mean and standard deviation), the degree distributions and the
geodesic distributions. For a simulation, the trace of every statistic over
the samples.
}
\usage{
\method{plot}{quelt_fit}(x, which = c("phase2", "phase3"),
     ask = dev.interactive() && length(which) > 1L,
     layout = c("auto", "separate", "grid"), file = NULL, ...)
\method{plot}{quelt_gof}(x, which = c("statistics", "degree", "geodesic"),
     ask = dev.interactive() && length(which) > 1L,
     layout = c("auto", "separate", "grid"), file = NULL, ...)
\method{plot}{quelt_sim}(x, ask = dev.interactive(),
     layout = c("auto", "separate", "grid"), file = NULL, ...)
}
\arguments{
  \item{x}{a result of \code{\link{quelt_estimate}}, \code{\link{quelt_gof}} or
    \code{\link{quelt_simulate}}.}
  \item{which}{the pages to draw.}
  \item{ask}{whether to wait before each new page.}
  \item{layout}{how a plot of several pages is drawn: \code{"separate"} pages one
    after the other, \code{"grid"} every panel on one page, or \code{"auto"}: a grid
    on a bitmap device (\code{png()}, \code{jpeg()}, \code{bmp()}, \code{tiff()}),
    whose one file would keep only the last page, separate pages elsewhere (a PDF
    file or the screen).}
  \item{file}{a PNG file name: the plot is written there, one file per page named
    \file{<name>-1.png}, \file{<name>-2.png}, ... when there are several, and the
    file names are returned.}
  \item{...}{not used.}
}
\value{\code{x}, invisibly; with \code{file}, the names of the files written.}
\examples{
ex <- quelt_example_data()
if (quelt_available()) {
  fit <- quelt_estimate(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "ArcB", "ArcAB"),
                        seed = 4)
  plot(fit, which = "phase3")
  plot(quelt_gof(fit, samples = 100, seed = 2))
  plot(quelt_simulate(15, effects = c("EdgeA", "EdgeB"), samples = 30, seed = 3))
}
}
