\name{quelt_results}
\alias{quelt_results}
\alias{print.quelt_fit}
\alias{summary.quelt_fit}
\alias{print.summary.quelt_fit}
\alias{coef.quelt_fit}
\alias{vcov.quelt_fit}
\alias{as.data.frame.quelt_fit}
\alias{print.quelt_sim}
\alias{summary.quelt_sim}
\alias{as.data.frame.quelt_sim}
\alias{print.quelt_gof}
\alias{summary.quelt_gof}
\alias{as.data.frame.quelt_gof}
\title{Estimates, summaries and tables of quelt results}
\description{
Methods for the objects of \code{\link{quelt_estimate}} (class
\code{"quelt_fit"}), \code{\link{quelt_simulate}} (\code{"quelt_sim"}) and
\code{\link{quelt_gof}} (\code{"quelt_gof"}).

\code{summary()} of a fit gives the table of observed statistics, estimates,
standard errors and convergence t-ratios, with a star where the estimate
exceeds twice its standard error, and the verdict: converged or not after how
many runs, the largest |t| (limit 0.1) and the overall convergence ratio
(below 0.25 is good). A fit that did not converge says what to change.
}
\usage{
\method{print}{quelt_fit}(x, ...)
\method{summary}{quelt_fit}(object, ...)
\method{print}{summary.quelt_fit}(x, digits = max(3L, getOption("digits") - 3L), ...)
\method{coef}{quelt_fit}(object, ...)
\method{vcov}{quelt_fit}(object, ...)
\method{as.data.frame}{quelt_fit}(x, row.names = NULL, optional = FALSE, ...)
\method{print}{quelt_sim}(x, ...)
\method{summary}{quelt_sim}(object, ...)
\method{as.data.frame}{quelt_sim}(x, row.names = NULL, optional = FALSE, ...)
\method{print}{quelt_gof}(x, ...)
\method{summary}{quelt_gof}(object, ...)
\method{as.data.frame}{quelt_gof}(x, row.names = NULL, optional = FALSE, ...)
}
\arguments{
  \item{x, object}{a result of a task function or of \code{\link{quelt_read}}.}
  \item{digits}{significant digits of the observed statistics.}
  \item{row.names, optional}{as for \code{\link{as.data.frame}};
    \code{optional} is not used.}
  \item{...}{not used.}
}
\value{
\code{coef()}: the estimates named by effect label. \code{vcov()}: the
covariance matrix of the estimates. \code{as.data.frame()}: for a fit, one row
per parameter (label, block, observed, estimate, se, t); for a simulation, the
sampled statistics, one row per sample; for a goodness-of-fit result, one row
per statistic and further feature (type, label, observed, mean, sd, t).
\code{summary()} of a simulation: the mean and standard deviation of each
statistic; of a goodness-of-fit result: its table. The print methods return
their argument invisibly.
}
\examples{
ex <- quelt_example_data()
if (quelt_available()) {
  fit <- quelt_estimate(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "ArcB", "ArcAB"),
                        seed = 4)
  print(fit)
  print(summary(fit))
  print(vcov(fit))
  print(as.data.frame(fit))
}
}
