// The decoding frame shared by the symbologies: every profile is decoded
// (a line's reversed profile only when its forward one failed), then the
// lines vote and the text most of them gave wins. Everything lives in the
// call, so reads on different images may overlap.
#include <cstring>
#include <new>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"

namespace nxr::barcode1d {

int DecodeAndVote(BarCode1DStructure& tool, const ScanProfileSet& set, ProfileDecoder decoder,
                  char* text, int textSize, float* score) {
  if (textSize >= 1) text[0] = '\0';
  *score = 0.0f;
  const int n = set.lines;
  std::vector<std::string> candidates;
  try {
    candidates.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  const long long longest = static_cast<long long>(textSize) - 1;
  for (std::size_t r = 0; r < set.profiles.size(); ++r) {
    const bool forward = static_cast<int>(r) < n;
    const int line = forward ? static_cast<int>(r) : static_cast<int>(r) - n;
    if (!forward && tool.success[line] == 1) continue;
    candidates[line].clear();
    tool.success[line] = 0;
    DecodedProfile decoded;
    if (!decoder(set.profiles[r].edges, tool.calculation, tool.symbology, &decoded)) continue;
    // A text that would not fit the caller's buffer counts as a failed line.
    if (static_cast<long long>(decoded.text.size()) > longest) continue;
    candidates[line] = std::move(decoded.text);
    tool.segments[line].x1 = decoded.start;
    tool.segments[line].x2 = decoded.end;
    tool.lineDirection[line] = forward ? 1 : 0;
    tool.success[line] = 1;
  }

  // Distinct texts in line order with their counts; the first of the
  // highest count wins.
  std::vector<std::pair<const std::string*, int>> votes;
  for (int i = 0; i < n; ++i) {
    if (tool.success[i] != 1) continue;
    bool counted = false;
    for (auto& vote : votes)
      if (*vote.first == candidates[i]) {
        ++vote.second;
        counted = true;
        break;
      }
    if (!counted) votes.emplace_back(&candidates[i], 1);
  }
  const std::pair<const std::string*, int>* winner = nullptr;
  for (const auto& vote : votes)
    if (winner == nullptr || vote.second > winner->second) winner = &vote;
  if (winner == nullptr) return NXR_OK;
  const std::string chosen = *winner->first;
  std::memcpy(text, chosen.c_str(), chosen.size() + 1);
  *score = static_cast<float>(winner->second) / static_cast<float>(n);
  for (int i = 0; i < n; ++i)
    if (tool.success[i] == 1 && candidates[i] != chosen) tool.success[i] = 0;
  return NXR_OK;
}

}  // namespace nxr::barcode1d
