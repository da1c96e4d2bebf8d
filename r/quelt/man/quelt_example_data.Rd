\name{quelt_example_data}
\alias{quelt_example_data}
\title{Small example data shipped with the package}
\description{
Two directed networks A and B on 20 actors and one binary actor attribute,
\code{sex}, read from the files in the package's \file{extdata} folder
(\file{networkA.txt}, \file{networkB.txt} and \file{attributes.txt}).
}
\usage{
quelt_example_data()
}
\value{
A list with \code{A} and \code{B}, two 20 x 20 0/1 matrices, and
\code{attributes}, a data frame with the column \code{sex}.
}
\examples{
ex <- quelt_example_data()
sum(ex$A)
table(ex$attributes$sex)
}
