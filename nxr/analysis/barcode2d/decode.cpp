// Data decoding of the corrected codewords (the ASCII, C40 and Text
// encodations; the others are refused) and the reading export that runs
// sampling, extraction, correction and decoding. All decoder state lives in
// the call, so readings on different images may run at the same time.
#include <cstring>
#include <new>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/core/boundary.h"

namespace nxr::barcode2d {
namespace {

enum class Mode { kAscii, kC40, kText, kUnsupported };

constexpr int kPad = 129;
constexpr int kLatchC40 = 230;
constexpr int kLatchText = 239;
constexpr int kUnlatch = 254;

// C40 and Text character sets with their three shifts.
class TripletDecoder {
 public:
  explicit TripletDecoder(Mode mode) : text_(mode == Mode::kText) {}

  // Appends the character of one value (nothing for a shift); status 0 or
  // 2341/2342 for a value outside the basic set.
  int Decode(int value, std::string& out) {
    const int shift = shift_;
    shift_ = 0;
    switch (shift) {
      case 1:
        if (value == 0) return NXR_OK;
        out.push_back(value < 32 ? static_cast<char>(value) : ' ');
        return NXR_OK;
      case 2:
        out.push_back(Shift2(value));
        return NXR_OK;
      case 3:
        out.push_back(Shift3(value));
        return NXR_OK;
      default:
        break;
    }
    if (value <= 2) {
      shift_ = value + 1;
      return NXR_OK;
    }
    if (value == 3) {
      out.push_back(' ');
    } else if (value <= 13) {
      out.push_back(static_cast<char>('0' + value - 4));
    } else if (value <= 39) {
      out.push_back(static_cast<char>((text_ ? 'a' : 'A') + value - 14));
    } else {
      out.push_back(' ');
      return text_ ? NXR_2DBARCODE_BAD_TEXT_VALUE : NXR_2DBARCODE_BAD_C40_VALUE;
    }
    return NXR_OK;
  }

 private:
  static char Shift2(int value) {
    if (value == 0) return '!';
    if (value <= 14) return static_cast<char>(33 + value);
    if (value <= 21) return static_cast<char>(58 + value - 15);
    if (value <= 26) return static_cast<char>(91 + value - 22);
    return ' ';  // FNC1 and Upper Shift are not supported
  }
  char Shift3(int value) const {
    if (value >= 32) return ' ';
    if (text_ && value >= 1 && value <= 26) return static_cast<char>('A' + value - 1);
    return static_cast<char>(96 + value);
  }

  bool text_;
  int shift_ = 0;
};

}  // namespace

int DecodeData(const std::uint8_t* codewords, int dataCount, std::string* text) {
  std::string out;
  Mode mode = Mode::kAscii;
  TripletDecoder triplets(mode);
  int position = 0, status = NXR_OK;
  bool messageEnded = false;
  while (position < dataCount && !messageEnded) {
    // Latches and the end-of-message pad.
    while (position < dataCount) {
      const int c = codewords[position];
      if (mode == Mode::kAscii && (c == kLatchC40 || c == kLatchText)) {
        mode = c == kLatchC40 ? Mode::kC40 : Mode::kText;
        triplets = TripletDecoder(mode);
      } else if (mode == Mode::kAscii && ((c >= 231 && c <= 238) || c == 240 || c == 241)) {
        mode = Mode::kUnsupported;
      } else if (mode != Mode::kAscii && c == kUnlatch) {
        mode = Mode::kAscii;
      } else {
        if (mode == Mode::kAscii && c == kPad) messageEnded = true;
        break;
      }
      ++position;
    }
    if (position >= dataCount || messageEnded) break;
    const int c = codewords[position];
    switch (mode) {
      case Mode::kAscii:
        if (c >= 1 && c <= 128) {
          out.push_back(static_cast<char>(c - 1));
        } else if (c == 0) {
          out.push_back(static_cast<char>(255));
        } else if (c >= 130 && c <= 229) {
          out.push_back(static_cast<char>('0' + (c - 130) / 10));
          out.push_back(static_cast<char>('0' + (c - 130) % 10));
        } else {
          out.push_back('\0');
        }
        ++position;
        break;
      case Mode::kC40:
      case Mode::kText: {
        // A single codeword left at the end of the data is an ASCII value
        // with an implied unlatch.
        if (position + 1 >= dataCount) {
          mode = Mode::kAscii;
          break;
        }
        int v = 256 * c + codewords[position + 1];
        if (v > 64000) v = 64000;
        const int values[3] = {(v - 1) / 1600, ((v - 1) % 1600) / 40, (v - 1) % 40};
        for (int value : values)
          if (const int s = triplets.Decode(static_cast<std::uint8_t>(value), out)) status = s;
        position += 2;
        break;
      }
      case Mode::kUnsupported:
        status = NXR_2DBARCODE_UNSUPPORTED_ENCODATION;
        ++position;
        break;
    }
  }
  // A zero character ends the text.
  out.resize(std::strlen(out.c_str()));
  *text = std::move(out);
  return status;
}

int DecodeModuleGrid(const unsigned char* grid, int rows, int columns, int* corrected,
                     std::string* text) {
  const SymbolSize* size = FindSymbolSize(rows, columns);
  if (size == nullptr) return NXR_NO_BARCODE_2D;
  if (grid == nullptr) return NXR_2DBARCODE_NO_CODEWORDS;
  std::vector<std::uint8_t> codewords;
  try {
    codewords = ExtractCodewords(grid, *size);
  } catch (const std::bad_alloc&) {
    return NXR_2DBARCODE_NO_CODEWORDS;
  }
  int changed = 0;
  if (const int s = CorrectErrors(codewords, *size, &changed)) return s;
  if (corrected) *corrected = changed;
  return DecodeData(codewords.data(), size->DataCodewords(), text);
}

}  // namespace nxr::barcode2d

int NXR_2DBarCodeReadBarcode(ImageBuffer* image, char* text, int textSize, int* corrected) try {
  nxr::barcode2d::BarCode2DStructure* tool = nullptr;
  if (const int status = nxr::barcode2d::FindTool(image, &tool)) return status;
  if (text == nullptr && textSize > 0) return NXR_INVALID_PARAMETER;
  tool->resultText.reset();
  // The module grid lives only while the reading runs; its storage is kept
  // for the next reading.
  struct GridRelease {
    nxr::barcode2d::BarCode2DStructure& tool;
    ~GridRelease() {
      tool.grid.clear();
      tool.parse.moduleGrid = nullptr;
    }
  } release{*tool};
  if (const int s = nxr::barcode2d::SampleModuleGrid(image, *tool)) return s;
  std::string decoded;
  const int s = nxr::barcode2d::DecodeModuleGrid(tool->parse.moduleGrid, tool->parse.rows,
                                                 tool->parse.columns, corrected, &decoded);
  tool->resultText = std::move(decoded);
  if (s != 0) return s;
  const std::string& result = *tool->resultText;
  if (static_cast<long long>(result.size()) >= textSize) return NXR_2DBARCODE_TEXT_TOO_LONG;
  std::memcpy(text, result.c_str(), result.size() + 1);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
