// The OCR structure, the character library and what the parse, the
// matching and the library files share.
#pragma once

#include <memory>
#include <vector>

#include "nxr/core/tool_structure.h"
#include "nxr/ocr.h"

namespace nxr::ocr {

// A character's rectangle: columns from the effective ROI's left column,
// rows from its bottom row; top >= bottom, both ends inside the character.
using CharacterRect = ROI;

struct Results {
  int count = 0;
  std::vector<int> numbers;         // kOcrMaxCharacters, -1 unknown
  std::vector<CharacterRect> rects;  // kOcrMaxCharacters
};

// Bitmap of a library character: an image buffer of its own size, which may
// be smaller than the image library's smallest image.
struct BitmapDeleter {
  void operator()(ImageBuffer* bitmap) const;
};
using Bitmap = std::unique_ptr<ImageBuffer, BitmapDeleter>;
// A black bitmap of width x height, or null when it cannot be made.
Bitmap MakeBitmap(int width, int height);

struct CharacterRecord {
  int number = -1;
  char code = 0;
  Bitmap bitmap;
  float lastScore = 0.0f;
};

extern const nxr::ToolFamilyAccess kOcrFamily;

// Parses the effective ROI of a structure that passed its checks.
int ParseLine(ImageBuffer* image, struct Structure& ocr);

}  // namespace nxr::ocr

struct OCRCharacterLibrary {
  std::vector<nxr::ocr::CharacterRecord> records;
};

namespace nxr::ocr {

struct Structure {
  nxr::RoiRecord roi;
  std::vector<float> plane;
  int grayscaleVar = 3;
  char unknownSymbol = '?';
  OCRParams params{0, 0.55f, 1, 2.1f, 0, 0.9f, 1, 1, 0, 10, 0, 10, 0};
  Results results;
  // Work vectors of the parse, kept between parses.
  std::vector<int> columnCounts, rowCounts;
};

// The record of a match number. In a library that was only added to, the
// number is the record's position; after removals the numbers keep naming
// the records they were given to.
inline const CharacterRecord* RecordByNumber(const OCRCharacterLibrary& library, int number) {
  if (number < 0) return nullptr;
  const auto& r = library.records;
  if (number < static_cast<int>(r.size()) && r[static_cast<std::size_t>(number)].number == number)
    return &r[static_cast<std::size_t>(number)];
  for (const CharacterRecord& record : r)
    if (record.number == number) return &record;
  return nullptr;
}

// A new image buffer holding a copy of the bitmap; null with the status on failure.
ImageBuffer* CopyToImage(const ImageBuffer& bitmap, int* status);

}  // namespace nxr::ocr
