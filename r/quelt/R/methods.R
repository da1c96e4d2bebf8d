# print, summary, coef, vcov and as.data.frame of the three result classes.

.header_line <- function(x, what) {
  sprintf("quelt %s: %s networks A and B, %s actors, seed %s", what,
          if (isTRUE(x$directed)) "directed" else "undirected",
          format(x$n), format(x$seed, scientific = FALSE))
}

coef.quelt_fit <- function(object, ...) {
  stats::setNames(object$parameters$estimate, object$parameters$label)
}

vcov.quelt_fit <- function(object, ...) object$covariance

as.data.frame.quelt_fit <- function(x, row.names = NULL, optional = FALSE, ...) {
  df <- x$parameters
  rownames(df) <- row.names
  df
}

.verdict <- function(x) {
  runs <- x$runs
  last <- if (nrow(runs)) runs[nrow(runs), , drop = FALSE] else NULL
  maxt <- if (!is.null(last)) .num(last$maxAbsT) else max(abs(x$parameters$t), na.rm = TRUE)
  ratio <- if (!is.null(last)) .num(last$overallRatio) else NA_real_
  planned <- x$settings$estimationRuns
  text <- sprintf("%s after %s%s run%s: largest |t| %s (limit 0.1), overall convergence ratio %s (below 0.25 is good)",
          if (isTRUE(x$converged)) "Converged" else "NOT converged",
          format(x$runs_done), if (!is.null(planned)) paste0(" of ", planned) else "",
          if (is.null(planned) && isTRUE(x$runs_done == 1)) "" else "s",
          formatC(maxt, digits = 3, format = "f"), formatC(ratio, digits = 3, format = "f"))
  mc <- x$parameters$mcError
  if (length(mc) && any(is.finite(mc))) {
    text <- paste0(text, sprintf("\nLargest Monte Carlo error of a t-ratio: %s (smallest effective sample size %s)",
                                 formatC(max(mc, na.rm = TRUE), digits = 3, format = "f"),
                                 format(round(min(x$parameters$ess, na.rm = TRUE)))))
  }
  failure <- x$failure
  if (!isTRUE(x$converged) && length(failure) == 1L && !is.na(failure)) {
    text <- paste0(text, if (identical(failure, "noise"))
      "\nThe check failed by noise: every |t| lies within two Monte Carlo errors of its limit; a longer phase 3 would settle it."
    else
      "\nThe check failed by distance: some |t| lies beyond its limit by more than two Monte Carlo errors.")
  }
  text
}

print.quelt_fit <- function(x, ...) {
  cat(.header_line(x, "estimation"), "\n", sep = "")
  cat(.verdict(x), "\n\n", sep = "")
  est <- coef(x)
  print(round(est, 5))
  invisible(x)
}

summary.quelt_fit <- function(object, ...) {
  p <- object$parameters
  z <- p$estimate / p$se
  pz <- 2 * stats::pnorm(-abs(z))
  tab <- cbind(Observed = p$observed, Estimate = p$estimate, `Std. Error` = p$se, `z value` = z,
               `Pr(>|z|)` = pz, `t-ratio` = p$t,
               `MC error` = if (is.null(p$mcError)) NA_real_ else p$mcError,
               ESS = if (is.null(p$ess)) NA_real_ else p$ess)
  rownames(tab) <- p$label
  runs <- object$runs
  ratio <- if (nrow(runs)) .num(runs$overallRatio[nrow(runs)]) else NA_real_
  if (!is.na(ratio) && ratio > 0.25) {
    warning(sprintf(paste("the overall convergence ratio is %s, above 0.25: the estimates may still move",
                          "together; run the estimation again from them (start = coef(fit))"),
                    formatC(ratio, digits = 3, format = "f")), call. = FALSE)
  }
  structure(list(header = .header_line(object, "estimation"), coefficients = tab,
                 block = p$block, converged = object$converged, verdict = .verdict(object),
                 degenerate_reason = if (is.null(object$degenerate_reason)) NA_character_
                                     else object$degenerate_reason,
                 overall_ratio = ratio, runs = runs, files = object$files),
            class = "summary.quelt_fit")
}

# Significance stars of two-sided p-values: *** below 0.001, ** below 0.01, * below 0.05,
# . below 0.1.
.stars <- function(p) {
  out <- rep("", length(p))
  ok <- !is.na(p)
  out[ok] <- as.character(cut(p[ok], c(-Inf, 0.001, 0.01, 0.05, 0.1, Inf),
                              labels = c("***", "**", "*", ".", ""), right = FALSE))
  out
}

print.summary.quelt_fit <- function(x, digits = max(3L, getOption("digits") - 3L), ...) {
  cat(x$header, "\n\n", sep = "")
  tab <- x$coefficients
  if (nrow(tab)) {
    num <- function(v, k) ifelse(is.na(v), "NA", formatC(v, digits = k, format = "f"))
    shown <- cbind(
      Block = x$block,
      Observed = format(tab[, "Observed"], digits = digits),
      Estimate = num(tab[, "Estimate"], 5),
      `Std. Error` = num(tab[, "Std. Error"], 5),
      `z value` = num(tab[, "z value"], 3),
      `Pr(>|z|)` = vapply(tab[, "Pr(>|z|)"], function(v) {
        if (is.na(v)) "NA" else format.pval(v, digits = 3, eps = 2e-16)
      }, ""))
    # Stars only for a fit that converged: the standard errors of one that did not do not
    # describe the estimates.
    if (isTRUE(x$converged)) shown <- cbind(shown, ` ` = .stars(tab[, "Pr(>|z|)"]))
    shown <- cbind(shown, `t-ratio` = num(tab[, "t-ratio"], 3))
    # The noise of the t-ratios, when the run measured it.
    noise <- any(is.finite(tab[, "MC error"]))
    if (noise) shown <- cbind(shown, `MC error` = num(tab[, "MC error"], 3), ESS = format(round(tab[, "ESS"])))
    rownames(shown) <- rownames(tab)
    cat("Coefficients:\n")
    print(shown, quote = FALSE, right = TRUE)
    cat("---\n")
    if (isTRUE(x$converged)) {
      cat("Signif. codes:  0 '***' 0.001 '**' 0.01 '*' 0.05 '.' 0.1 ' ' 1\n")
    } else {
      cat("No significance stars: the estimation did not converge, so its standard errors\n")
      cat("do not describe the estimates\n")
    }
    cat("z value: estimate / standard error, with its two-sided p-value Pr(>|z|)\n")
    cat("t-ratio: convergence, (observed - mean of the simulated statistic) / its standard\n")
    cat("deviation in the final phase; every |t| at most 0.1 means converged\n")
    if (noise) {
      cat("MC error: the Monte Carlo error of the t-ratio, sqrt(tau / N3); ESS: the final phase's\n")
      cat("effective sample size N3 / tau, tau the statistic's autocorrelation time in steps\n")
    }
    cat("\n")
  } else {
    cat("No effects in the model.\n\n")
  }
  cat(x$verdict, "\n", sep = "")
  if (!is.null(x$degenerate_reason) && !is.na(x$degenerate_reason)) {
    cat("Degenerate model: ", x$degenerate_reason, ".\n", sep = "")
  }
  if (!is.null(x$overall_ratio) && !is.na(x$overall_ratio) && x$overall_ratio > 0.25) {
    cat("The overall convergence ratio is above 0.25: the estimates may still move together.\n")
  }
  if (!isTRUE(x$converged)) {
    cat("To converge: the automatic mode (no settings, or automatic = TRUE), more runs (runs =), a larger multiplication factor",
        "(multiplication_factor =), or fewer effects; or start from these estimates",
        "(start = coef(fit)).\n")
  }
  invisible(x)
}

# Simulation.

as.data.frame.quelt_sim <- function(x, row.names = NULL, optional = FALSE, ...) {
  df <- as.data.frame(x$values, check.names = FALSE)
  if (ncol(df) == 0L && nrow(x$statistics)) {
    df <- as.data.frame(matrix(numeric(), 0L, nrow(x$statistics),
                               dimnames = list(NULL, x$statistics$label)), check.names = FALSE)
  }
  if (!is.null(row.names)) rownames(df) <- row.names
  df
}

print.quelt_sim <- function(x, ...) {
  cat(.header_line(x, "simulation"), "\n", sep = "")
  cat(sprintf("%s samples, acceptance rate %s\n\n", format(x$samples),
              formatC(x$acceptance_rate, digits = 4, format = "f")))
  st <- x$statistics
  if (nrow(st)) {
    tab <- data.frame(mean = st$mean, sd = st$sd, row.names = st$label)
    print(tab, digits = 4)
  }
  if (length(x$distributions)) {
    cat("\nDistributions:", paste(names(x$distributions), collapse = ", "), "\n")
  }
  invisible(x)
}

summary.quelt_sim <- function(object, ...) {
  st <- object$statistics
  data.frame(label = st$label, mean = st$mean, sd = st$sd, stringsAsFactors = FALSE)
}

# Goodness of fit.

as.data.frame.quelt_gof <- function(x, row.names = NULL, optional = FALSE, ...) {
  st <- x$statistics
  ft <- x$features
  df <- rbind(cbind(type = rep("statistic", nrow(st)), st[c("label", "observed", "mean", "sd", "t")]),
              cbind(type = rep("feature", nrow(ft)), ft[c("label", "observed", "mean", "sd", "t")]))
  df$type <- as.character(df$type)
  rownames(df) <- row.names
  df
}

summary.quelt_gof <- function(object, ...) as.data.frame(object)

print.quelt_gof <- function(x, ...) {
  cat(.header_line(x, "goodness of fit"), "\n", sep = "")
  cat(sprintf("%s samples\n\n", format(x$samples)))
  df <- as.data.frame(x)
  if (nrow(df)) {
    tab <- data.frame(observed = df$observed, mean = df$mean, sd = df$sd, t = df$t,
                      ` ` = ifelse(!is.na(df$t) & abs(df$t) > 2, "*", ""),
                      row.names = make.unique(df$label), check.names = FALSE)
    print(tab, digits = 4)
    cat("---\n*: |t| above 2, a feature the model does not reproduce\n")
  }
  invisible(x)
}
