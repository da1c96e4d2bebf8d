\name{quelt_effects}
\alias{quelt_effects}
\title{The effect catalogue}
\description{
Every effect the engine knows for directed or undirected networks, in the order
of its catalogue: the structural effects, then the attribute and covariate
families. In a model a family is named \code{"<family label>-<attribute name>"},
for instance \code{"Sender-A-sex"} for the family \code{"Sender-A"} over the
binary attribute \code{sex}.
}
\usage{
quelt_effects(kind = c("directed", "undirected"))
}
\arguments{
  \item{kind}{\code{"directed"} or \code{"undirected"}.}
}
\value{
A data frame with one row per effect and the columns \code{label},
\code{block} (\code{"A"}, \code{"B"} or \code{"AB"}), \code{kind}
(\code{"structural"}, \code{"alternating"} or \code{"family"}), \code{lambda}
(whether the effect takes a \eqn{\lambda}), \code{attributeKind} (for a family:
\code{"binary"}, \code{"continuous"}, \code{"categorical"} or
\code{"covariate"}; otherwise \code{NA}) and \code{description}.
}
\examples{
if (quelt_available()) {
  eff <- quelt_effects("directed")
  print(head(eff))
  print(eff[eff$kind == "family" & eff$block == "A", c("label", "attributeKind")])
}
}
