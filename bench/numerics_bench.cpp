// Sorting with companions (against std::sort of key/companion pairs), the
// complex FFT and the linear solve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "NXRx64.h"

namespace {

// Times the library's sort, transform and solver on pseudo-random input that is the same in every
// run. A namespace-scope object initialises the library during static initialisation, before any
// benchmark body can call it. Each benchmark takes its problem size from the registered argument
// and builds its source data before the timed loop. Whatever an iteration resets inside that loop
// counts towards its time.
struct Library {
  Library() { NXR_Initialize(); }
};
const Library library;

// The fixed seed gives equal sizes equal keys, so both sorting benchmarks order the same sequence.
std::vector<float> RandomKeys(int n) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  std::vector<float> keys(n);
  for (float& k : keys) k = value(random);
  return keys;
}

void BM_QuickSortFI(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> original = RandomKeys(n);
  std::vector<float> keys;
  std::vector<int> companion(n);
  for (auto _ : state) {
    // Without this copy, every iteration after the first would be given keys already sorted.
    keys = original;
    for (int i = 0; i < n; ++i) companion[i] = i;
    benchmark::DoNotOptimize(NXR_QuickSortFI(n, keys.data(), companion.data()));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QuickSortFI)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_StdSortPairs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> original = RandomKeys(n);
  std::vector<std::pair<float, int>> records(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) records[i] = {original[i], i};
    // Compares keys alone, so pairs with equal keys may end in either order.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdSortPairs)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_FftComplex(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> data = RandomKeys(2 * n);
  for (auto _ : state) {
    NXR_FFT_Complex(data.data(), n, 0);
    NXR_FFT_Complex(data.data(), n, 1);
    // A forward and inverse pair without scaling multiplies the data by n; dividing keeps values
    // from growing each iteration.
    for (float& v : data) v /= static_cast<float>(n);
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_FftComplex)->Arg(1 << 10)->Arg(1 << 16);

void BM_SolveLinearSystem(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int status = 0;
  float** a = NXR_CreateFloatArray(n, n, &status);
  const std::vector<float> values = RandomKeys(n * n);
  // Adding n to the diagonal makes it dominant: at n = 64 it is at least 64, while the row's other
  // 63 entries sum to at most 63, so the matrix cannot be singular.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i][j] = values[i * n + j] + (i == j ? n : 0.0f);
  std::vector<float> b(n);
  for (auto _ : state) {
    std::fill(b.begin(), b.end(), 1.0f);
    benchmark::DoNotOptimize(NXR_LU_SolveSetOfLinearAlgebraicEquations(a, b.data(), n, 1));
  }
  NXR_DestroyFloatArray(a, n, &status);
}
BENCHMARK(BM_SolveLinearSystem)->Arg(64)->Arg(256);

}  // namespace
