// Reed-Solomon correction of the ECC200 code: GF(256) with the field
// polynomial x^8 + x^5 + x^3 + x^2 + 1, generator roots 2^1 .. 2^k. Each
// block is corrected on its own: syndromes, the error locator by
// Berlekamp-Massey, its roots by Chien search and the error values by
// Forney's formula. Up to floor(k / 2) wrong codewords per block are
// corrected; more are refused (or, as with any such code, occasionally
// miscorrected).
#include <immintrin.h>

#include <algorithm>
#include <array>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/core/dispatch.h"

namespace nxr::barcode2d {
namespace {

struct Field {
  std::array<std::uint8_t, 512> exp{};
  std::array<int, 256> log{};
  constexpr Field() {
    int value = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = static_cast<std::uint8_t>(value);
      exp[i + 255] = static_cast<std::uint8_t>(value);
      log[value] = i;
      value <<= 1;
      if (value > 255) value ^= 301;
    }
    exp[510] = exp[0];
    exp[511] = exp[1];
  }
  std::uint8_t Mul(std::uint8_t a, std::uint8_t b) const {
    return a == 0 || b == 0 ? 0 : exp[log[a] + log[b]];
  }
  std::uint8_t Div(std::uint8_t a, std::uint8_t b) const {  // b != 0
    return a == 0 ? 0 : exp[log[a] + 255 - log[b]];
  }
  std::uint8_t Pow2(int e) const { return exp[((e % 255) + 255) % 255]; }
};

constexpr Field kField;

// Evaluates p(x) = sum p[i] x^i.
std::uint8_t Evaluate(const std::vector<std::uint8_t>& p, std::uint8_t x) {
  std::uint8_t result = 0;
  for (std::size_t i = p.size(); i-- > 0;) result = kField.Mul(result, x) ^ p[i];
  return result;
}

// Exponents modulo 255 in bytes: a + b for a, b in 0..254. The byte sum
// wraps past 255 exactly when the true sum reaches 256, and a true sum of
// 255 or more takes 255 off, which is adding 1 to the wrapped byte.
[[gnu::target("avx512f,avx512bw")]] inline __m512i AddExponents(__m512i a, __m512i b) {
  const __m512i sum = _mm512_add_epi8(a, b);
  const __mmask64 reduce =
      _mm512_cmplt_epu8_mask(sum, a) | _mm512_cmpeq_epi8_mask(sum, _mm512_set1_epi8(-1));
  return _mm512_mask_add_epi8(sum, reduce, sum, _mm512_set1_epi8(1));
}

// The syndromes sixty-four at a time: each lane holds syndrome j's exponent
// for the current codeword, and 2^e is looked up in the field's table by
// two byte permutes over its halves.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void SyndromesVbmi(const std::uint8_t* c, int n,
                                                                  int k, std::uint8_t* syndromes) {
  const auto* table = kField.exp.data();
  const __m512i low0 = _mm512_loadu_si512(table), low1 = _mm512_loadu_si512(table + 64);
  const __m512i high0 = _mm512_loadu_si512(table + 128), high1 = _mm512_loadu_si512(table + 192);
  for (int first = 0; first < k; first += 64) {
    alignas(64) std::uint8_t steps[64];
    for (int j = 0; j < 64; ++j) steps[j] = static_cast<std::uint8_t>((first + j + 1) % 255);
    const __m512i step = _mm512_load_si512(steps);
    __m512i exponent = _mm512_setzero_si512(), sum = _mm512_setzero_si512();
    for (int i = n - 1; i >= 0; --i) {
      if (c[i] != 0) {
        const __m512i at =
            AddExponents(exponent, _mm512_set1_epi8(static_cast<char>(kField.log[c[i]])));
        const __m512i low = _mm512_permutex2var_epi8(low0, at, low1);
        const __m512i high = _mm512_permutex2var_epi8(high0, at, high1);
        sum = _mm512_xor_si512(sum, _mm512_mask_blend_epi8(_mm512_movepi8_mask(at), low, high));
      }
      exponent = AddExponents(exponent, step);
    }
    alignas(64) std::uint8_t out[64];
    _mm512_store_si512(out, sum);
    for (int j = first; j < std::min(k, first + 64); ++j) syndromes[j] = out[j - first];
  }
}

}  // namespace

void Syndromes(const std::vector<std::uint8_t>& c, int k, std::uint8_t* syndromes) {
  const int n = static_cast<int>(c.size());
  if (CpuHasAvx512Vbmi()) return SyndromesVbmi(c.data(), n, k, syndromes);
  // Syndrome j is the sum of c[i] 2^((j + 1)(n - 1 - i)); summed in the log
  // domain, each codeword's logarithm is looked up once for all k of them.
  std::vector<int> logs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) logs[i] = c[i] == 0 ? -1 : kField.log[c[i]];
  for (int j = 0; j < k; ++j) {
    const int step = (j + 1) % 255;
    std::uint8_t s = 0;
    for (int i = n - 1, e = 0; i >= 0; --i) {
      if (logs[i] >= 0) s ^= kField.exp[logs[i] + e];
      e += step;
      if (e >= 255) e -= 255;
    }
    syndromes[j] = s;
  }
}

namespace {

// Corrects one block, c[0] the highest-degree coefficient; false when the
// errors are beyond the code's capacity.
bool CorrectBlock(std::vector<std::uint8_t>& c, int k, int* changed) {
  const int n = static_cast<int>(c.size());
  std::vector<std::uint8_t> syndromes(static_cast<std::size_t>(k), 0);
  Syndromes(c, k, syndromes.data());
  const bool clean =
      std::all_of(syndromes.begin(), syndromes.end(), [](std::uint8_t s) { return s == 0; });
  *changed = 0;
  if (clean) return true;

  // Berlekamp-Massey: the shortest locator that generates the syndromes.
  std::vector<std::uint8_t> locator{1}, previous{1};
  int degree = 0, shift = 1;
  std::uint8_t lastDiscrepancy = 1;
  for (int r = 0; r < k; ++r) {
    std::uint8_t d = syndromes[r];
    for (int i = 1; i <= degree && i < static_cast<int>(locator.size()); ++i)
      d ^= kField.Mul(locator[i], syndromes[r - i]);
    if (d == 0) {
      ++shift;
      continue;
    }
    const std::uint8_t factor = kField.Div(d, lastDiscrepancy);
    std::vector<std::uint8_t> next = locator;
    if (next.size() < previous.size() + shift) next.resize(previous.size() + shift, 0);
    for (std::size_t i = 0; i < previous.size(); ++i)
      next[i + shift] ^= kField.Mul(factor, previous[i]);
    if (2 * degree <= r) {
      previous = locator;
      degree = r + 1 - degree;
      lastDiscrepancy = d;
      shift = 1;
    } else {
      ++shift;
    }
    locator = std::move(next);
  }
  locator.resize(static_cast<std::size_t>(degree) + 1);
  if (degree == 0 || 2 * degree > k) return false;

  // Chien search: position p carries locator 2^(n-1-p).
  std::vector<int> positions;
  for (int p = 0; p < n; ++p) {
    const std::uint8_t inverse = kField.Pow2(-(n - 1 - p));
    if (Evaluate(locator, inverse) == 0) positions.push_back(p);
  }
  if (static_cast<int>(positions.size()) != degree) return false;

  // Forney: evaluator = syndromes x locator mod x^k; value = evaluator /
  // locator' at the inverse locator (the first root is 2^1).
  std::vector<std::uint8_t> evaluator(static_cast<std::size_t>(k), 0);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j <= degree && j <= i; ++j)
      evaluator[i] ^= kField.Mul(syndromes[i - j], locator[j]);
  std::vector<std::uint8_t> derivative(static_cast<std::size_t>(degree), 0);
  for (int i = 1; i <= degree; i += 2) derivative[i - 1] = locator[i];
  for (int p : positions) {
    const std::uint8_t inverse = kField.Pow2(-(n - 1 - p));
    const std::uint8_t denominator = Evaluate(derivative, inverse);
    if (denominator == 0) return false;
    c[p] ^= kField.Div(Evaluate(evaluator, inverse), denominator);
  }
  *changed = degree;
  return true;
}

}  // namespace

std::vector<int> BlockPositions(const SymbolSize& size, int block) {
  // Blocks are interleaved codeword by codeword, data and error correction
  // alike. The 144 x 144 symbol's last two blocks are one data codeword
  // short, so their error-correction codewords start one round earlier.
  const int length =
      size.dataPerBlock + size.eccPerBlock - (size.rows == 144 && block >= 8 ? 1 : 0);
  std::vector<int> positions(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) positions[i] = block + i * size.blocks;
  return positions;
}

int CorrectErrors(std::vector<std::uint8_t>& codewords, const SymbolSize& size, int* corrected) {
  if (static_cast<int>(codewords.size()) < size.TotalCodewords())
    return NXR_2DBARCODE_NO_CODEWORDS;
  int total = 0;
  std::vector<std::uint8_t> block;
  for (int b = 0; b < size.blocks; ++b) {
    const std::vector<int> positions = BlockPositions(size, b);
    block.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) block[i] = codewords[positions[i]];
    int changed = 0;
    if (!CorrectBlock(block, size.eccPerBlock, &changed)) return NXR_2DBARCODE_TOO_MANY_ERRORS;
    for (std::size_t i = 0; i < positions.size(); ++i) codewords[positions[i]] = block[i];
    total += changed;
  }
  if (corrected) *corrected = total;
  return NXR_OK;
}

}  // namespace nxr::barcode2d
