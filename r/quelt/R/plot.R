# Base-graphics plots of fits, simulations and goodness-of-fit results.

# A page of a plot: `panels` panels drawn by `draw` (which sets no layout) under `title`.
.page <- function(panels, draw, title) list(panels = panels, draw = draw, title = title)

.with_panels <- function(k, draw, title) {
  if (k == 0L) return(invisible(NULL))
  dims <- grDevices::n2mfrow(k)
  op <- par(mfrow = dims, mar = c(3, 3, 2, 0.5), mgp = c(1.8, 0.6, 0), oma = c(0, 0, 2, 0))
  on.exit(par(op))
  draw()
  mtext(title, outer = TRUE, cex = 0.9)
  invisible(NULL)
}

# True when the current device writes one file that every new page replaces (a bitmap
# device): a plot of several pages would keep only its last page there.
.one_page_device <- function() {
  name <- names(grDevices::dev.cur())
  !is.null(name) && grepl("^(png|jpeg|bmp|tiff|cairo_png|cairo_jpeg|cairo_tiff)", name)
}

# Every page of a plot: one after the other ("separate"), all panels on one page ("grid"),
# or, with `file`, one PNG file per page named <file without .png>-<page>.png. "auto" draws
# a grid where the device would keep only the last page, separate pages elsewhere.
.plot_pages <- function(pages, ask, layout = c("auto", "separate", "grid"), file = NULL) {
  layout <- match.arg(layout)
  pages <- Filter(function(pg) pg$panels > 0L, pages)
  if (!is.null(file)) {
    if (!is.character(file) || length(file) != 1L || is.na(file)) {
      stop("file must be one path of a PNG file", call. = FALSE)
    }
    stem <- sub("\\.png$", "", file, ignore.case = TRUE)
    paths <- if (length(pages) == 1L) paste0(stem, ".png") else sprintf("%s-%d.png", stem, seq_along(pages))
    for (i in seq_along(pages)) {
      grDevices::png(paths[i], width = 1000, height = 800)
      tryCatch(.with_panels(pages[[i]]$panels, pages[[i]]$draw, pages[[i]]$title),
               finally = grDevices::dev.off())
    }
    return(invisible(paths))
  }
  if (layout == "auto") layout <- if (length(pages) > 1L && .one_page_device()) "grid" else "separate"
  if (layout == "grid" && length(pages) > 1L) {
    total <- sum(vapply(pages, function(pg) pg$panels, 0L))
    draw <- function() for (pg in pages) pg$draw()
    .with_panels(total, draw, paste(unique(vapply(pages, function(pg) pg$title, "")), collapse = "\n"))
    return(invisible(NULL))
  }
  if (ask) {
    oask <- devAskNewPage(TRUE)
    on.exit(devAskNewPage(oask))
  }
  for (pg in pages) .with_panels(pg$panels, pg$draw, pg$title)
  invisible(NULL)
}

.per_page <- 12L

.run_colours <- c("black", "steelblue", "darkorange", "forestgreen", "purple", "brown")

plot.quelt_fit <- function(x, which = c("phase2", "phase3"),
                           ask = dev.interactive() && length(which) > 1L,
                           layout = c("auto", "separate", "grid"), file = NULL, ...) {
  which <- match.arg(which, several.ok = TRUE)
  tr <- x$trace
  if (is.null(tr) || nrow(tr) == 0L) {
    stop("this fit has no trace (no trace-<run name>.txt was found)", call. = FALSE)
  }
  labels <- setdiff(names(tr), c("run", "phase", "subphase", "step"))
  est <- coef(x)
  obs <- stats::setNames(x$parameters$observed, x$parameters$label)
  groups <- split(labels, ceiling(seq_along(labels) / .per_page))
  pages <- list()
  if ("phase2" %in% which) {
    p2 <- tr[tr$phase == 2, , drop = FALSE]
    idx <- seq_len(nrow(p2))
    runs <- p2$run
    starts <- idx[c(FALSE, diff(p2$subphase) != 0 | diff(runs) != 0)]
    for (group in groups) local({
      group <- group
      pages[[length(pages) + 1L]] <<- .page(length(group), function() {
        for (lab in group) {
          y <- p2[[lab]]
          plot(idx, y, type = "n", xlab = "phase-2 iteration", ylab = "value", main = lab,
               cex.main = 0.9)
          for (r in unique(runs)) {
            sel <- runs == r
            lines(idx[sel], y[sel], col = .run_colours[(r - 1) %% length(.run_colours) + 1])
          }
          if (length(starts)) abline(v = starts, lty = 3, col = "grey50")
          if (lab %in% names(est)) abline(h = est[[lab]], col = "red", lty = 2)
        }
      }, "Phase 2: parameter paths (dotted: new sub-phase or run; dashed: estimate)")
    })
  }
  if ("phase3" %in% which) {
    p3 <- tr[tr$phase == 3, , drop = FALSE]
    if (nrow(p3)) p3 <- p3[p3$run == max(p3$run), , drop = FALSE]
    for (group in groups) local({
      group <- group
      pages[[length(pages) + 1L]] <<- .page(length(group), function() {
        for (lab in group) {
          y <- p3[[lab]]
          o <- if (lab %in% names(obs)) obs[[lab]] else NA
          plot(seq_along(y), y, type = "l", xlab = "phase-3 step", ylab = "statistic",
               main = lab, cex.main = 0.9, ylim = range(c(y, o), na.rm = TRUE, finite = TRUE))
          if (!is.na(o)) abline(h = o, col = "red", lwd = 2)
        }
      }, "Phase 3: simulated statistics of the last run (red: observed value)")
    })
  }
  files <- .plot_pages(pages, ask, layout, file)
  if (!is.null(file)) return(invisible(files))
  invisible(x)
}

plot.quelt_sim <- function(x, ask = dev.interactive(), layout = c("auto", "separate", "grid"),
                           file = NULL, ...) {
  vals <- x$values
  if (is.null(vals) || ncol(vals) == 0L || nrow(vals) == 0L) {
    stop("this simulation holds no sampled statistics", call. = FALSE)
  }
  labels <- colnames(vals)
  if (is.null(labels)) labels <- paste("statistic", seq_len(ncol(vals)))
  groups <- split(seq_along(labels), ceiling(seq_along(labels) / .per_page))
  pages <- lapply(groups, function(cols) .page(length(cols), function() {
    for (j in cols) {
      y <- vals[, j]
      plot(seq_along(y), y, type = "l", xlab = "sample", ylab = "statistic", main = labels[j],
           cex.main = 0.9)
      abline(h = mean(y), col = "red", lty = 2)
    }
  }, "Simulated statistics by sample (dashed: mean)"))
  files <- .plot_pages(pages, ask && length(pages) > 1L, layout, file)
  if (!is.null(file)) return(invisible(files))
  invisible(x)
}

.dist_boxplot <- function(d, name, xlab) {
  sim <- d$simulated
  obs <- d$observed
  if (is.null(sim) || nrow(sim) == 0L || ncol(sim) == 0L) {
    if (length(obs) == 0L) {
      plot.new()
      title(main = name)
    } else {
      plot(seq_along(obs), obs, type = "b", col = "red", pch = 19, xaxt = "n", xlab = xlab,
           ylab = "count", main = paste(name, "(observed only: samples not kept)"),
           cex.main = 0.9)
      axis(1, at = seq_along(obs), labels = names(obs))
    }
    return(invisible())
  }
  k <- ncol(sim)
  keep <- which(colSums(sim) > 0 | (length(obs) == k & obs > 0))
  if (length(keep) == 0L) keep <- seq_len(k)
  keep <- seq_len(max(keep))
  boxplot(sim[, keep, drop = FALSE], names = colnames(sim)[keep], xlab = xlab,
          ylab = "count", main = name, cex.main = 0.9, col = "grey90", border = "grey40",
          outline = TRUE, cex = 0.5, ylim = range(c(sim[, keep], obs[keep]), finite = TRUE))
  if (length(obs) == k) {
    lines(seq_along(keep), obs[keep], col = "red", lwd = 2)
    points(seq_along(keep), obs[keep], col = "red", pch = 19)
  }
}

plot.quelt_gof <- function(x, which = c("statistics", "degree", "geodesic"),
                           ask = dev.interactive() && length(which) > 1L,
                           layout = c("auto", "separate", "grid"), file = NULL, ...) {
  which <- match.arg(which, several.ok = TRUE)
  pages <- list()
  if ("statistics" %in% which && ncol(x$simulated) > 0L && nrow(x$simulated) > 0L) {
    pages$statistics <- .page(1L, function() {
      op <- par(mar = c(9, 4, 3, 1))
      on.exit(par(op))
      st <- x$statistics
      sim <- x$simulated
      z <- sweep(sweep(sim, 2L, colMeans(sim)), 2L, pmax(apply(sim, 2L, stats::sd), 1e-12), "/")
      zobs <- (st$observed - colMeans(sim)) / pmax(apply(sim, 2L, stats::sd), 1e-12)
      boxplot(z, names = st$label, las = 2, ylab = "standardised value", col = "grey90",
              border = "grey40", cex = 0.5, cex.axis = 0.8,
              ylim = range(c(z, zobs, -2, 2), finite = TRUE),
              main = "Model statistics: simulated (boxes) and observed (red)")
      abline(h = c(-2, 2), lty = 3, col = "grey50")
      points(seq_along(zobs), zobs, col = "red", pch = 19)
    }, "")
  }
  dn <- names(x$distributions)
  for (what in intersect(c("degree", "geodesic"), which)) {
    sel <- dn[grepl(what, dn, ignore.case = TRUE) & !grepl("quartile", dn, ignore.case = TRUE)]
    if (length(sel) == 0L) next
    local({
      sel <- sel
      what <- what
      pages[[what]] <<- .page(length(sel), function() {
        for (nm in sel) .dist_boxplot(x$distributions[[nm]], nm,
                                      if (what == "degree") "degree" else "geodesic distance")
      }, sprintf("%s distributions: simulated (boxes) and observed (red)",
                 if (what == "degree") "Degree" else "Geodesic"))
    })
  }
  if (length(pages) == 0L) stop("nothing to plot: the result holds no samples", call. = FALSE)
  files <- .plot_pages(unname(pages), ask && length(pages) > 1L, layout, file)
  if (!is.null(file)) return(invisible(files))
  invisible(x)
}
