// The C boundary: every export declared in the headers is written as a
// function-try-block that answers a status, the status a caught exception
// becomes, and a sample of exports of every family called with hostile
// arguments.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <new>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/nxr_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text with comments and the insides of literals blanked, lengths kept.
std::string Masked(const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') out[i++] = ' ';
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = std::min(text.find("*/", i + 2), text.size() - 2) + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else if (text[i] == '"' || text[i] == '\'') {
      const char quote = text[i++];
      while (i < text.size() && text[i] != quote) {
        if (text[i] == '\\') out[i++] = ' ';
        if (i < text.size()) out[i++] = ' ';
      }
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// Index of the bracket closing the one at `open`, or npos.
std::size_t Closing(const std::string& s, std::size_t open, char o, char c) {
  int depth = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    if (s[i] == o) ++depth;
    if (s[i] == c && --depth == 0) return i;
  }
  return std::string::npos;
}

std::size_t SkipSpace(const std::string& s, std::size_t i) {
  while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == '\\')) ++i;
  return i;
}

std::set<std::string> DeclaredExports() {
  std::set<std::string> names;
  const std::regex declaration(R"(NXR_API[^;{(]*?\b(NXR_\w+)\s*\()");
  for (const auto& entry : fs::directory_iterator(fs::path(QN_SOURCE_DIR) / "nxr/include/nxr")) {
    const std::string text = Masked(ReadText(entry.path()));
    for (std::sregex_iterator m(text.begin(), text.end(), declaration), end; m != end; ++m)
      names.insert((*m)[1]);
  }
  return names;
}

// Definitions of exported names in `code`: name -> whether the body is a
// function-try-block closed by one of the boundary's catch macros.
void FindDefinitions(const std::string& code, const std::set<std::string>& exports,
                     std::map<std::string, bool>* found) {
  const std::regex name(R"(\b(NXR_\w+)\s*\()");
  for (std::sregex_iterator m(code.begin(), code.end(), name), end; m != end; ++m) {
    if (!exports.count((*m)[1])) continue;
    const std::size_t open = static_cast<std::size_t>(m->position(0) + m->length(0) - 1);
    const std::size_t close = Closing(code, open, '(', ')');
    if (close == std::string::npos) continue;
    std::size_t i = SkipSpace(code, close + 1);
    bool guarded = false;
    if (code.compare(i, 3, "try") == 0) {
      i = SkipSpace(code, i + 3);
      if (code[i] != '{') continue;
      const std::size_t body = Closing(code, i, '{', '}');
      if (body == std::string::npos) continue;
      guarded = code.compare(SkipSpace(code, body + 1), 10, "NXR_CATCH_") == 0;
    } else if (code[i] != '{') {
      continue;  // a call or a declaration
    }
    (*found)[(*m)[1]] = guarded;
  }
}

std::vector<std::string> SplitArguments(const std::string& s) {
  std::vector<std::string> out(1);
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// Exports made by a macro: every invocation of a function-like macro of the
// file, expanded one level (parameters substituted, ## joined).
std::string ExpandedMacros(const std::string& code) {
  const std::regex define(R"(#define\s+(\w+)\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*))");
  std::string expanded;
  for (std::sregex_iterator d(code.begin(), code.end(), define), end; d != end; ++d) {
    const std::string macro = (*d)[1];
    const std::vector<std::string> params = SplitArguments((*d)[2]);
    const std::regex invocation("(^|\\n)" + macro + "\\(");
    for (std::sregex_iterator u(code.begin(), code.end(), invocation); u != end; ++u) {
      const std::size_t open = static_cast<std::size_t>(u->position(0) + u->length(0) - 1);
      const std::size_t close = Closing(code, open, '(', ')');
      if (close == std::string::npos) continue;
      const std::vector<std::string> args = SplitArguments(code.substr(open + 1, close - open - 1));
      std::string body = (*d)[3];
      for (std::size_t k = 0; k < params.size() && k < args.size(); ++k) {
        const std::string param = std::regex_replace(params[k], std::regex(R"(\s)"), "");
        body = std::regex_replace(body, std::regex("\\b" + param + "\\b"), args[k]);
      }
      expanded += std::regex_replace(body, std::regex(R"(\s*##\s*)"), "") + "\n";
    }
  }
  return expanded;
}

TEST(Boundary, EveryExportIsAFunctionTryBlockAnsweringAStatus) {
  const std::set<std::string> exports = DeclaredExports();
  ASSERT_GT(exports.size(), 800u);
  std::map<std::string, bool> found;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(QN_SOURCE_DIR) / "nxr")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string code = Masked(ReadText(entry.path()));
    FindDefinitions(code, exports, &found);
    FindDefinitions(ExpandedMacros(code), exports, &found);
  }
  for (const std::string& name : exports) {
    const auto it = found.find(name);
    if (it == found.end())
      ADD_FAILURE() << name << ": no definition found in nxr/";
    else if (!it->second)
      ADD_FAILURE() << name << ": its body is not `try { ... } NXR_CATCH_...`";
  }
}

template <class E>
int StatusFor(E e) {
  try {
    throw e;
  } catch (...) {
    return nxr::ThrownStatus();
  }
}

TEST(Boundary, CaughtExceptionsBecomeStatuses) {
  EXPECT_EQ(StatusFor(std::bad_alloc()), NXR_OUT_OF_MEMORY);
  EXPECT_EQ(StatusFor(std::bad_array_new_length()), NXR_OUT_OF_MEMORY);
  EXPECT_EQ(StatusFor(std::length_error("vector")), NXR_OUT_OF_MEMORY);
  EXPECT_EQ(StatusFor(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))),
            NXR_OUT_OF_MEMORY);
  EXPECT_EQ(StatusFor(std::out_of_range("at")), NXR_INVALID_PARAMETER);
  EXPECT_EQ(StatusFor(42), NXR_INVALID_PARAMETER);

  int status = 0;
  NXR_POINT_2Df point{1.0f, 2.0f};
  try {
    throw std::bad_alloc();
  } catch (...) {
    point = nxr::ThrownInto(&status);
  }
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(point.x, 0.0f);
  EXPECT_EQ(point.y, 0.0f);
}

// Hostile calls across the families: each must come back with a status (the
// test fails by crashing, hanging or by the sanitizers when one does not).
class HostileCalls : public nxrtest::Library {};

TEST_F(HostileCalls, EachFamilyAnswersWithAStatus) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  nxrtest::Image image = nxrtest::MakeImage(32, 24);
  ImageBuffer* im = image.get();
  nxrtest::FillPattern(im);
  int status = -1;

  // image buffer and arrays
  EXPECT_EQ(NXR_CreateImageBuffer(INT_MAX, INT_MAX, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_CreateImageBuffer(-5, 8, &status), nullptr);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_CreateFloatArray(INT_MAX, INT_MAX, &status), nullptr);
  EXPECT_NE(status, 0);
  EXPECT_EQ(NXR_Create3DDoubleArray(INT_MAX, INT_MAX, INT_MAX, &status), nullptr);
  EXPECT_NE(status, 0);
  EXPECT_NE(NXR_GetImageData(im, nullptr, INT_MAX, INT_MAX), 0);
  EXPECT_NE(NXR_DestroyImageBuffer(nullptr), 0);

  // filters and enhancement
  EXPECT_EQ(NXR_MedianFilter(im, INT_MAX), 0);  // no pixel has a whole window
  EXPECT_EQ(NXR_MedianFilter(im, -1), NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_FlatFieldCorrection(im, INT_MAX), 0);
  EXPECT_NE(NXR_AdjustContrast(im, -1.0f), 0);
  EXPECT_EQ(NXR_AdjustBrightness(nullptr, nan), NXR_NULL_IMAGE);

  // focus stack
  EXPECT_EQ(NXR_PerfectFocusCreateStructure(INT_MAX, INT_MAX, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_PerfectFocusCreateStructure(0, -3, &status), nullptr);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);

  // drawing
  const NXR_POINT_2Dd centre{16.0, 12.0};
  EXPECT_EQ(NXR_DrawArc(im, nullptr, 5.0, 0.0, 90.0), NXR_NULL_DATA);
  EXPECT_EQ(NXR_DrawArc(im, &centre, nan, 0.0, 90.0), 0);
  EXPECT_EQ(NXR_DrawArc(im, &centre, inf, -inf, inf), 0);
  EXPECT_EQ(NXR_DrawEllipticalArc(im, &centre, inf, nan, 1e300, 0.0, 1e300), 0);
  const ROI huge{INT_MIN, INT_MAX, INT_MAX, INT_MIN};
  EXPECT_EQ(NXR_DrawLineBoundedByROI(im, NormalFormLine{nan, nan}, &huge), 0);
  EXPECT_EQ(NXR_DrawLineBoundedByROI(im, NormalFormLine{1e30f, 0.3f}, &huge), 0);

  // measurement and LASER gauges without a structure, then on one
  NXR_MeasurementFindPoint(im, &status, nullptr);
  EXPECT_EQ(status, NXR_NO_MEASUREMENT);
  ASSERT_EQ(NXR_MeasurementCreateStructure(im), 0);
  const ROI outside{1000, 3000, 2000, 2000};
  ASSERT_EQ(NXR_MeasurementSetROI(im, &outside), 0);
  NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(im, 3, {0.0f, 255.0f}, 0,
                                                                    &status);
  EXPECT_EQ(status, NXR_NO_PIXEL_IN_RANGE);
  NXR_MeasurementLASERProfilingFindPositionOfBreakInHorizontalLine(im, 3, {nan, nan}, &status);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);

  // tool structures
  EXPECT_EQ(NXR_BlobAnalysisCreateStructure(nullptr), NXR_NULL_IMAGE);
  EXPECT_EQ(NXR_SnakesCreateStructure(nullptr), NXR_NULL_IMAGE);

  // numerics
  EXPECT_NE(NXR_FFT_Complex(nullptr, -4, 0), 0);
  EXPECT_NE(NXR_LU_InvertMatrix(nullptr, INT_MAX), 0);
  EXPECT_EQ(NXR_QuickSortF(INT_MAX, nullptr), 0);  // no keys: nothing to sort

  // files
  EXPECT_EQ(NXR_ReadTIFFImageFile(nullptr, &status), nullptr);
  EXPECT_NE(status, 0);
  EXPECT_EQ(NXR_AVIOpenFile("/nonexistent/none.avi", &status), nullptr);
  EXPECT_NE(status, 0);

  // corners and regions at the ends of int: computed in 64 bits and clipped,
  // in both row orders
  for (const int flag : {0, 1}) {
    ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(im, flag), 0);
    EXPECT_EQ(NXR_DrawRectangle(im, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}), 0);
    EXPECT_EQ(NXR_DrawRectangle(im, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}), 0);
    ASSERT_EQ(NXR_AutoFocusCreateStructure(im), 0);
    // {left, top, right, bottom}: one of the two has its top below its
    // bottom in each row order; the other is a valid (if vast) region.
    const ROI upward{INT_MIN, INT_MAX, INT_MAX, INT_MIN}, downward{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_EQ(NXR_AutoFocusSetROI(im, flag == 0 ? &downward : &upward), NXR_INVALID_PARAMETER);
    const int vast = NXR_AutoFocusSetROI(im, flag == 0 ? &upward : &downward);
    EXPECT_TRUE(vast == 0 || vast == NXR_INVALID_PARAMETER) << vast;
    ASSERT_EQ(NXR_AutoFocusDestroyStructure(im), 0);
  }
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(im, 0), 0);

  // sizes beyond the memory limit are refused before anything is allocated
  // (the sanitizer's allocator would report the attempt itself)
  EXPECT_EQ(NXR_ResizeImage(im, 1e6f, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_CreateDoubleVector(INT_MAX, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_CreateNXR_POINT_2DdVector(INT_MAX, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_CreateNXR_POINT_2DfVector(1 << 30, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_CreateIntArray(1 << 16, 1 << 16, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_Create3DFloatArray(1 << 10, 1 << 10, 1 << 10, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  int* fits = NXR_CreateIntVector(1000, &status);
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_DestroyIntVector(fits, &status), 0);

  // the image limit's own argument checks
  EXPECT_EQ(NXR_SetImageMemoryLimit(0), NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_SetImageMemoryLimit(-1), NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_SetImageMemoryLimit(1LL << 31), NXR_INVALID_PARAMETER);
}

}  // namespace
