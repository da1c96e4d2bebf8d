// The estimator called directly on loaded runs: the maintained statistics after a whole
// run against a recount, the degenerate models that rounding would hide (linearly
// dependent statistics, a constant statistic that is not a whole number), parameters that
// leave the finite range in phase 2, and records that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using namespace esttest;

class Estimator : public EstimationDirTest {
protected:
    fs::path config(const ModelSpec& spec, int n, const EstimationTail& tail, int dyadMode = 0) const {
        return write_config("config.txt",
                            estimation_config(spec, n, dir() / "a.txt", dir() / "b.txt", tail, dyadMode));
    }
    fs::path console_path() const { return dir() / "console.txt"; }
};

template <typename Net>
void expect_maintained_equal_recount(DirectRun<Net>& run) {
    Net a = run.nets().A;
    Net b = run.nets().B;
    std::vector<double> cross;
    run.recount(a, b, cross);
    const ModelCounts& c = run.state().model.counts;
    for (int k = 0; k < c.nA(); ++k) EXPECT_NEAR(run.nets().A.stats[k], a.stats[k], 1e-9 * (1 + std::fabs(a.stats[k]))) << "A " << k;
    for (int k = 0; k < c.nB(); ++k) EXPECT_NEAR(run.nets().B.stats[k], b.stats[k], 1e-9 * (1 + std::fabs(b.stats[k]))) << "B " << k;
    for (int k = 0; k < c.nAB(); ++k) EXPECT_NEAR(run.state().cross[k], cross[k], 1e-9 * (1 + std::fabs(cross[k]))) << "AB " << k;
}

// After a whole run (phase 1, phase 2, phase 3) the statistics kept by the sampler are
// those of the networks it leaves, over models with structural, alternating, attribute
// and cross-network effects, for several seeds.
TEST_F(Estimator, MaintainedStatisticsEqualARecountAfterARun) {
    write_file(dir() / "binary.txt", "sex\n1\n0\n1\n1\n0\n0\n1\n0\n1\n1\n");
    const int n = 10;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        {
            write_network(dir() / "a.txt", n, 25, true, seed);
            write_network(dir() / "b.txt", n, 20, true, seed + 100);
            ModelSpec spec = model_of(NetworkKind::Directed);
            spec.effect(idx(DEff::ArcA), 0.0).effect(idx(DEff::ReciprocityA), 0.5).effect(idx(DEff::ATTA), 0.1, 2.0f);
            spec.effect(idx(DEff::ArcB), -1.0).effect(idx(DEff::ArcAB), 0.5).effect(idx(DEff::TABA), 0.1);
            spec.family(idx(DFam::SenderA), 0, 0.1).family(idx(DFam::ReceiverB), 0, -0.1).family(idx(DFam::MrbAB), 0, 0.2);
            spec.binaryPath = (dir() / "binary.txt").string();
            spec.binaryCount = 1;
            DirectRun<Digraph> run(config(spec, n, {1, 0.05, 2, 10, 1, 0}), console_path(), seed);
            run.estimate(run.settings());
            expect_maintained_equal_recount(run);
        }
        {
            write_network(dir() / "a.txt", n, 12, false, seed);
            write_network(dir() / "b.txt", n, 10, false, seed + 100);
            ModelSpec spec = model_of(NetworkKind::Undirected);
            spec.effect(idx(UEff::EdgeA), 0.0).effect(idx(UEff::TriangleA), 0.2).effect(idx(UEff::ATA), 0.1, 2.0f);
            spec.effect(idx(UEff::EdgeB), -1.0).effect(idx(UEff::Star2AB), 0.05).effect(idx(UEff::ATABA), 0.1);
            spec.family(idx(UFam::ActivityA), 0, 0.1).family(idx(UFam::InteractionB), 0, 0.2).family(idx(UFam::ActivityAB), 0, 0.1);
            spec.binaryPath = (dir() / "binary.txt").string();
            spec.binaryCount = 1;
            DirectRun<Graph> run(config(spec, n, {1, 0.05, 2, 10, 1, 0}), console_path(), seed);
            run.estimate(run.settings());
            expect_maintained_equal_recount(run);
        }
    }
}

// Sender-A over an attribute that every actor has counts the arcs of A: two statistics that
// are always equal. On the first network the last pivot of their covariance matrix is
// exactly zero; on the other two rounding keeps it from zero, but the inverse it gives does
// not invert the matrix. Degenerate every time.
TEST_F(Estimator, LinearlyDependentStatisticsAreADegenerateModel) {
    const int n = 10;
    write_file(dir() / "binary.txt", "all\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n");
    for (std::uint32_t seed : {1u, 2u, 5u}) {
        SCOPED_TRACE(seed);
        clear_outputs();
        write_network(dir() / "a.txt", n, 27, true, seed);
        write_network(dir() / "b.txt", n, 27, true, seed + 1);
        ModelSpec spec = model_of(NetworkKind::Directed);
        spec.effect(idx(DEff::ArcA), -0.5).family(idx(DFam::SenderA), 0, 0.0);
        spec.binaryPath = (dir() / "binary.txt").string();
        spec.binaryCount = 1;
        DirectRun<Digraph> run(config(spec, n, {2, 0.1, 2, 20, 1, 0}), console_path(), seed);
        ASSERT_EQ(run.nets().A.stats[0], run.nets().A.stats[1]);
        EXPECT_FALSE(run.estimate(run.settings()));
        EXPECT_EQ(run.state().params, (ParamVector{-0.5, 0.0}));
        const std::string report = estimation_file();
        EXPECT_TRUE(report.ends_with("Degenerate Model!\n")) << report;
        EXPECT_EQ(report.find("Phase 2"), std::string::npos);
    }
}

// With dyad mode 1 only B changes, so A's alternating-star statistic keeps its observed
// value in every phase-1 step. That value is not a whole number: summed 13 times and
// divided by 13 it does not come back exactly, so its centred values and variance are
// tiny numbers instead of zeros. It never varied: degenerate all the same.
TEST_F(Estimator, ConstantStatisticThatIsNotAWholeNumberIsADegenerateModel) {
    const int n = 10;
    write_network(dir() / "a.txt", n, 14, false, 6u);
    write_network(dir() / "b.txt", n, 12, false, 6u);
    ModelSpec spec = model_of(NetworkKind::Undirected);
    spec.effect(idx(UEff::ASA), 0.0, 3.0f).effect(idx(UEff::EdgeB), 0.0);
    DirectRun<Graph> run(config(spec, n, {2, 0.1, 2, 20, 1, 0}, 1), console_path(), 3u);

    const double x = run.nets().A.stats[0];
    double sum = 0.0;
    for (int s = 0; s < 3 * 2 + 7; ++s) sum += x;
    ASSERT_NE(sum / 13, x) << "the case needs a statistic whose mean is not exact";

    EXPECT_FALSE(run.estimate(run.settings()));
    EXPECT_TRUE(estimation_file().ends_with("Degenerate Model!\n"));
    EXPECT_NE(run.console_text().find("Degenerate Model!\n"), std::string::npos);
}

// A gain that is not a finite number sends the parameters out of range in the first phase-2
// iteration: the run ends there as a degenerate model, with the starting values back in
// place and one warning.
TEST_F(Estimator, ParametersLeavingTheFiniteRangeInPhaseTwoEndTheRun) {
    const int n = 10;
    write_network(dir() / "a.txt", n, 27, true, 7u);
    write_network(dir() / "b.txt", n, 20, true, 8u);
    for (float gain : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(gain);
        clear_outputs();
        ModelSpec spec = model_of(NetworkKind::Directed);
        spec.effect(idx(DEff::ArcA), -1.0).effect(idx(DEff::ReciprocityA), 0.5).effect(idx(DEff::ArcB), -1.5);
        DirectRun<Digraph> run(config(spec, n, {2, 0.1, 2, 20, 1, 0}), console_path(), 5u);
        EstimationSettings settings = run.settings();
        settings.initialGain = gain;
        testing::internal::CaptureStderr();
        const bool converged = run.estimate(settings);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(converged);
        EXPECT_EQ(run.state().params, (ParamVector{-1.0, 0.5, -1.5}));
        const std::string report = estimation_file();
        EXPECT_NE(report.find("Phase 2 started\n"), std::string::npos);
        EXPECT_TRUE(report.ends_with("Degenerate Model!\n")) << report;
        EXPECT_EQ(report.find("Phase3"), std::string::npos);
        EXPECT_EQ(count_of(err, "quelt: warning: "), 1) << err;
        EXPECT_NE(err.find("subphase 0"), std::string::npos) << err;
    }
}

// Records that do not fit end with a RunError naming the problem before anything is
// written: a parameter vector that is not the one the sampler reads, an estimation file
// that cannot be opened.
TEST_F(Estimator, RecordsThatDoNotFitAreRefused) {
    const int n = 8;
    write_network(dir() / "a.txt", n, 14, true, 1u);
    write_network(dir() / "b.txt", n, 14, true, 2u);
    DirectRun<Digraph> run(config(model_of(NetworkKind::Directed).effect(idx(DEff::ArcA), -1.0), n, {2, 0.1, 2, 20, 1, 0}),
                           console_path(), 1u);
    ParamVector other = run.state().params;
    const EstimationRun<Digraph> foreign{run.sampler(), other, run.settings(), run.state().names.estimation,
                                         run.state().console};
    EXPECT_THROW(estimation_run(foreign), RunError);

    const std::string unopenable = (dir() / "missing" / "estimation-t.txt").string();
    const EstimationRun<Digraph> lost{run.sampler(), run.state().params, run.settings(), unopenable,
                                      run.state().console};
    try {
        estimation_run(lost);
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_NE(std::string(e.what()).find(unopenable), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(out_dir() / "estimation-t.txt"));
}

}  // namespace
