\name{quelt_path}
\alias{quelt_path}
\alias{quelt_available}
\title{Find the quelt program}
\description{
The package drives the \code{quelt} command-line program. \code{quelt_path()}
finds it: first \code{options(quelt.path)}, then the environment variable
\env{QUELT}, then \code{quelt} on the \env{PATH}. The first of these that is set
is used; one that names no executable file is an error naming it.
\code{quelt_available()} tells whether the program is found and offers what
the package needs (\code{quelt effects --json}, \code{quelt init}, and runs
that write \file{results-<run name>.json}); it tries a tiny simulation once per
session and program.
}
\usage{
quelt_path(error = TRUE)
quelt_available()
}
\arguments{
  \item{error}{when \code{TRUE}, a program that cannot be found is an error
    naming the three places looked at; when \code{FALSE}, \code{""} is returned.}
}
\value{
\code{quelt_path()}: the full path of the program, or \code{""}.
\code{quelt_available()}: \code{TRUE} or \code{FALSE}.
}
\examples{
quelt_path(error = FALSE)
quelt_available()
\dontrun{
options(quelt.path = "/opt/quelt/bin/quelt")
}
}
