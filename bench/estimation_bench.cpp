// The estimator's own work besides the sampler, for p statistics split over the three
// blocks:
//   BM_UpdateParameters/p      one phase-2 update, theta -= a (z - obs) D: O(p^2) per iteration
//   BM_AccumulateProducts/p    the ssp products of one iteration: O(p)
//   BM_InvertGaussJordan/p     one phase-1 or phase-3 inversion: O(p^3) per phase
// A phase-2 iteration also runs a step of N1 proposals (hundreds to millions), so the
// update should stay well below the cost of a few dozen proposals at the model sizes of
// practice (p up to about 100).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "estimation/estimation.h"

namespace {

// p statistics: half in A, a quarter in B, the rest in AB.
ModelCounts counts_of(int p) {
    ModelCounts c;
    c.A.s = p / 2;
    c.B.s = p / 4;
    c.AB.s = p - c.A.s - c.B.s;
    return c;
}

std::vector<double> random_vector(std::mt19937& gen, int size) {
    std::uniform_real_distribution<double> d(-10.0, 10.0);
    std::vector<double> v(static_cast<std::size_t>(size));
    for (double& x : v) x = d(gen);
    return v;
}

Matrix<double> random_matrix(std::mt19937& gen, int p) {
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    Matrix<double> m(p, p, 0.0);
    for (int r = 0; r < p; ++r) {
        for (int c = 0; c < p; ++c) m[r][c] = d(gen);
        m[r][r] += 2.0 * p;
    }
    return m;
}

void BM_UpdateParameters(benchmark::State& state) {
    const int p = static_cast<int>(state.range(0));
    const ModelCounts c = counts_of(p);
    std::mt19937 gen(7u);
    const std::vector<double> a = random_vector(gen, c.nA());
    const std::vector<double> b = random_vector(gen, c.nB());
    const std::vector<double> cross = random_vector(gen, c.nAB());
    const std::vector<double> obs = random_vector(gen, p);
    const Matrix<double> D = random_matrix(gen, p);
    ParamVector theta(static_cast<std::size_t>(p), 0.0);
    for (auto _ : state) {
        estimation_update_parameters(c, theta, a, b, cross, obs, D, 1e-9);
        benchmark::DoNotOptimize(theta.data());
    }
    state.SetComplexityN(p);
}
BENCHMARK(BM_UpdateParameters)->Arg(8)->Arg(32)->Arg(128)->Complexity(benchmark::oNSquared);

void BM_AccumulateProducts(benchmark::State& state) {
    const int p = static_cast<int>(state.range(0));
    const ModelCounts c = counts_of(p);
    std::mt19937 gen(8u);
    const std::vector<double> a = random_vector(gen, c.nA());
    const std::vector<double> b = random_vector(gen, c.nB());
    const std::vector<double> cross = random_vector(gen, c.nAB());
    const std::vector<double> obs = random_vector(gen, p);
    const std::vector<double> zprev = random_vector(gen, p);
    std::vector<double> ssp(static_cast<std::size_t>(p), 0.0);
    for (auto _ : state) {
        estimation_accumulate_products(c, zprev, a, b, cross, obs, ssp);
        benchmark::DoNotOptimize(ssp.data());
    }
}
BENCHMARK(BM_AccumulateProducts)->Arg(8)->Arg(32)->Arg(128);

void BM_InvertGaussJordan(benchmark::State& state) {
    const int p = static_cast<int>(state.range(0));
    std::mt19937 gen(9u);
    const Matrix<double> m = random_matrix(gen, p);
    Matrix<double> work = m;
    for (auto _ : state) {
        state.PauseTiming();
        work = m;
        state.ResumeTiming();
        benchmark::DoNotOptimize(matrix_invert_gauss_jordan(work, p));
    }
    state.SetComplexityN(p);
}
BENCHMARK(BM_InvertGaussJordan)->Arg(8)->Arg(32)->Arg(128)->Complexity(benchmark::oNCubed);

}  // namespace

BENCHMARK_MAIN();
