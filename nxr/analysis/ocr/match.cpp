// Matching of the parsed characters with a character library through the
// image's NGC matcher, and the results: codes, the results string,
// rectangles, images and their drawing.
#include <algorithm>

#include "nxr/analysis/ocr/ocr_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/draw/primitives.h"
#include "nxr/image.h"
#include "nxr/pattern.h"
#include "nxr/transforms.h"

namespace nxr::ocr {
namespace {

// Assigns a library record to each parsed character and serves the results. Matching stores a
// record number, or -1 for unknown, per character in the OCR structure found through the image;
// the query and drawing calls read it from there. Because numbers are stored and not codes, calls
// that return a code or a library bitmap need the library again and look the number up. Characters
// must have been parsed before matching. Their rectangles are relative to the ROI, with top as the
// greater row, and are shifted to image coordinates on the way out.
int FindOcr(ImageBuffer* image, Structure** ocr) {
  return nxr::CheckStructure(image, kOcrFamily, ocr);
}

// The structure pointer may be used for a character's results only after NXR_OK, which also
// guarantees that index lies within the current results.
int FindCharacter(ImageBuffer* image, int index, Structure** ocr) {
  if (const int s = FindOcr(image, ocr)) return s;
  if (index < 0 || index >= (*ocr)->results.count) return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

// Runs each library record against each character and keeps the best score. It works through the
// image's own NGC matcher, and the settings, ROI and pattern it puts there are not restored
// afterwards.
int MatchCharacters(ImageBuffer* image, Structure& ocr, OCRCharacterLibrary& library) {
  const nxr::GridRegion roi = nxr::EffectiveRoi(ocr.roi, image->width, image->height);
  const OCRParams& p = ocr.params;
  // These settings hold for all characters, so they are made once; the ROI changes per character
  // and the pattern per record.
  if (const int s = NXR_PatternMatchingNGCSetGrayscaleVar(image, ocr.grayscaleVar)) return s;
  if (const int s = NXR_PatternMatchingNGCSetMatchThreshold(image, p.matchThreshold)) return s;
  if (const int s = NXR_PatternMatchingNGCSetCalculationParams(
          image, NGCCalculationParams{p.decimation, p.correlationKind}))
    return s;
  Results& r = ocr.results;
  for (int k = 0; k < r.count; ++k) {
    // Unknown until a record wins. An error return further down leaves the characters after this
    // one with their previous numbers.
    r.numbers[static_cast<std::size_t>(k)] = -1;
    // The margin stops at the ROI's edge: with roi.left 10, a c.left of 5 starts the search at
    // column 14, but a c.left of 0 starts it at 10, not 9.
    const CharacterRect& c = r.rects[static_cast<std::size_t>(k)];
    // The character's rectangle and one pixel around it, inside the ROI; in
    // the caller's rows, as the matcher's SetROI takes them.
    ROI search{std::max(roi.left + c.left - 1, roi.left), std::min(roi.bottom + c.top + 1, roi.top),
               std::min(roi.left + c.right + 1, roi.right),
               std::max(roi.bottom + c.bottom - 1, roi.bottom)};
    search = nxr::FlipRoiRows(image, search);
    if (const int s = NXR_PatternMatchingNGCSetROI(image, &search)) return s;
    // Done once per character, after its ROI is set and before the record loop, so that all
    // records are tried in the same area.
    if (const int s = NXR_PatternMatchingNGCPrepareAnalysis(image)) return s;
    float best = -1.0f;
    std::size_t bestRecord = 0;
    for (std::size_t j = 0; j < library.records.size(); ++j) {
      CharacterRecord& record = library.records[j];
      // Stays -1 when the record is skipped below. The next character overwrites it, so after the
      // call the scores belong to the last character.
      record.lastScore = -1.0f;
      if (const int s = NXR_PatternMatchingNGCLoadPattern(image, record.bitmap.get())) return s;
      const int s = NXR_PatternMatchingNGCCarryOutAnalysis(image);
      // These two statuses merely drop the record for this character; other failures end the whole
      // matching.
      if (s == NXR_PATTERN_ROI_TOO_NARROW || s == NXR_PATTERN_ROI_TOO_LOW) continue;
      if (s != NXR_OK) return s;
      int status = 0;
      if (NXR_PatternMatchingNGCGetNumMatches(image, &status) < 1) continue;
      const int top = NXR_PatternMatchingNGCGetHighestScoreMatchNumber(image, &status);
      if (status != NXR_OK) return status;
      const float score = NXR_PatternMatchingNGCGetMatchScore(image, top, &status);
      if (status != NXR_OK) return status;
      record.lastScore = score;
      // A tie keeps the earlier record: scores 0.5, 0.9, 0.9 choose the second one.
      if (score > best) {
        best = score;
        bestRecord = j;
      }
    }
    // The score must exceed the threshold; a best of 0.75 against a threshold of 0.75 leaves the
    // character unknown.
    if (best > p.matchThreshold)
      r.numbers[static_cast<std::size_t>(k)] = library.records[bestRecord].number;
  }
  return NXR_OK;
}

// The character's rectangle in image coordinates: {left, top, right, bottom}.
ROI ImageRect(const ImageBuffer* image, const Structure& ocr, int index) {
  const nxr::GridRegion roi = nxr::EffectiveRoi(ocr.roi, image->width, image->height);
  const CharacterRect& c = ocr.results.rects[static_cast<std::size_t>(index)];
  // Rectangle rows count from the ROI's bottom: with roi.bottom 10, a c.top of 12 becomes row 22.
  ROI rect{roi.left + c.left, roi.bottom + c.top, roi.left + c.right, roi.bottom + c.bottom};
  // With this flag the caller's rows run the other way: in an image 100 rows high, row 22 becomes
  // 77. Top is then the smaller number.
  if (image->coordinateSystemFlag == 1) {
    rect.top = image->height - rect.top - 1;
    rect.bottom = image->height - rect.bottom - 1;
  }
  return rect;
}

// Either output may be null. Number 0 is a valid record, so known depends on the sign alone.
void Describe(const Structure& ocr, int index, int* known, int* number) {
  const int n = ocr.results.numbers[static_cast<std::size_t>(index)];
  if (known) *known = n >= 0 ? 1 : 0;
  if (number) *number = n;
}

// The library record of the character at index, once its known flag and
// number are written: invalid for an unknown character or a number the
// library does not hold.
int FindLibraryRecord(ImageBuffer* image, int index, const OCRCharacterLibrary* library,
                      int* known, int* number, const CharacterRecord** record) {
  Structure* ocr = nullptr;
  if (const int s = FindCharacter(image, index, &ocr)) return s;
  // Written before the checks below, so a caller still learns that a character is unknown although
  // the call fails.
  Describe(*ocr, index, known, number);
  const int n = ocr->results.numbers[static_cast<std::size_t>(index)];
  // Tested before the library, so an unknown character gives the same status with or without one.
  if (n < 0) return NXR_INVALID_PARAMETER;
  if (!library) return NXR_OCR_NULL_LIBRARY;
  *record = RecordByNumber(*library, n);
  // The number can be absent when the record was removed after matching or another library is
  // passed.
  return *record ? NXR_OK : NXR_INVALID_PARAMETER;
}

// Takes n counted from 1 and returns a position counted from 0, or -1 when there are fewer unknown
// characters. For numbers 4, -1, 2, -1 and n = 2 the result is 3.
int UnknownPosition(const Structure& ocr, int n) {
  if (n < 1 || n > ocr.results.count) return -1;
  // The short circuit lowers n at unknown characters only.
  for (int k = 0; k < ocr.results.count; ++k)
    if (ocr.results.numbers[static_cast<std::size_t>(k)] < 0 && --n == 0) return k;
  return -1;
}

// Draws in the unflipped rows, unlike ImageRect, which follows the coordinate flag.
int DrawRect(const Structure& ocr, const ImageBuffer* source, ImageBuffer* destination, int index,
             int margin) {
  const nxr::GridRegion roi = nxr::EffectiveRoi(ocr.roi, source->width, source->height);
  const CharacterRect& c = ocr.results.rects[static_cast<std::size_t>(index)];
  // The margin is cut at the image border: a left edge at column 2 with margin 5 starts at 0, not
  // -3.
  const NXR_POINT_2Di corner{std::max(roi.left + c.left - margin, 0),
                             std::max(roi.bottom + c.bottom - margin, 0)};
  const NXR_POINT_2Di opposite{std::min(roi.left + c.right + margin, destination->width - 1),
                               std::min(roi.bottom + c.top + margin, destination->height - 1)};
  return DrawRoiRectangle(destination, corner, opposite);
}

// A negative first selects all characters and ignores last; otherwise first to last inclusive are
// drawn.
int DrawRects(ImageBuffer* source, ImageBuffer* destination, int first, int last, int margin,
              int copyFlag) {
  Structure* ocr = nullptr;
  if (const int s = FindOcr(source, &ocr)) return s;
  if (!destination) return NXR_NULL_IMAGE;
  if (first >= 0 && (first >= ocr->results.count)) return NXR_INVALID_PARAMETER;
  if (margin < 0) return NXR_INVALID_PARAMETER;
  if (const int s = nxr::CheckSameSize(source, destination)) return s;
  // The copy comes after the size check, which it relies on, and before drawing, since it would
  // otherwise wipe out the rectangles.
  if (copyFlag == 1) nxr::CopyPixelRows(source, destination);
  // Without characters last becomes -1, so the loop does not run and the call succeeds.
  if (first < 0) first = 0, last = ocr->results.count - 1;
  for (int k = first; k <= last; ++k)
    if (const int s = DrawRect(*ocr, source, destination, k, margin)) return s;
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::ocr

using nxr::SetStatus;
using nxr::ocr::Structure;

// Matches the existing rectangles again without parsing, for example after the library or the
// parameters changed.
int NXR_OCRMatchParsedChars(ImageBuffer* image, OCRCharacterLibrary* library) try {
  Structure* ocr = nullptr;
  if (const int s = nxr::ocr::FindOcr(image, &ocr)) return s;
  if (!library) return NXR_OCR_NULL_LIBRARY;
  return nxr::ocr::MatchCharacters(image, *ocr, *library);
} NXR_CATCH_AS_STATUS

int NXR_OCRCarryOutCalculations(ImageBuffer* image, OCRCharacterLibrary* library) try {
  Structure* ocr = nullptr;
  if (const int s = nxr::ocr::FindOcr(image, &ocr)) return s;
  if (!library) return NXR_OCR_NULL_LIBRARY;
  // Parsing must come first, as matching walks its rectangles; if it fails, nothing is matched.
  if (const int s = nxr::ocr::ParseLine(image, *ocr)) return s;
  return nxr::ocr::MatchCharacters(image, *ocr, *library);
} NXR_CATCH_AS_STATUS

int NXR_OCRGetNumChars(ImageBuffer* image, int* status) try {
  Structure* ocr = nullptr;
  const int s = nxr::ocr::FindOcr(image, &ocr);
  SetStatus(status, s);
  return s == NXR_OK ? ocr->results.count : 0;
} NXR_CATCH_INTO(status)

int NXR_OCRGetNumUnknownChars(ImageBuffer* image, int* status) try {
  Structure* ocr = nullptr;
  const int s = nxr::ocr::FindOcr(image, &ocr);
  SetStatus(status, s);
  if (s != NXR_OK) return 0;
  // Entries past results.count are not current results, so the range ends there and not at the
  // vector's end.
  return static_cast<int>(std::count_if(ocr->results.numbers.begin(),
                                        ocr->results.numbers.begin() + ocr->results.count,
                                        [](int n) { return n < 0; }));
} NXR_CATCH_INTO(status)

char NXR_OCRGetChar(ImageBuffer* image, int index, OCRCharacterLibrary* library, int* known,
                    int* number, int* status) try {
  const nxr::ocr::CharacterRecord* record = nullptr;
  const int s = nxr::ocr::FindLibraryRecord(image, index, library, known, number, &record);
  SetStatus(status, s);
  // Returns 0 for an unknown character too, with an invalid parameter status and known set to 0.
  return s == NXR_OK ? record->code : 0;
} NXR_CATCH_INTO(status)

int NXR_OCRGetResultsString(char* buffer, int bufferSize, ImageBuffer* image,
                            OCRCharacterLibrary* library) try {
  Structure* ocr = nullptr;
  if (const int s = nxr::ocr::FindOcr(image, &ocr)) return s;
  if (!library) return NXR_OCR_NULL_LIBRARY;
  if (!buffer || bufferSize < 1) return NXR_INVALID_PARAMETER;
  // One place is kept for the terminator. A longer result is cut without an error: 6 characters in
  // a buffer of 4 give 3 codes and NXR_OK.
  const int length = std::min(ocr->results.count, bufferSize - 1);
  for (int k = 0; k < length; ++k) {
    const int n = ocr->results.numbers[static_cast<std::size_t>(k)];
    if (n < 0) {
      buffer[k] = ocr->unknownSymbol;
      continue;
    }
    const auto* record = nxr::ocr::RecordByNumber(*library, n);
    if (!record) {
      // Ends the string here, so the codes found before the missing record remain readable.
      buffer[k] = 0;
      return NXR_INVALID_PARAMETER;
    }
    buffer[k] = record->code;
  }
  buffer[length] = 0;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

ROI NXR_OCRGetCharRect(ImageBuffer* image, int index, int* known, int* number, int* status) try {
  Structure* ocr = nullptr;
  const int s = nxr::ocr::FindCharacter(image, index, &ocr);
  SetStatus(status, s);
  if (s != NXR_OK) return ROI{0, 0, 0, 0};
  nxr::ocr::Describe(*ocr, index, known, number);
  return nxr::ocr::ImageRect(image, *ocr, index);
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_OCRGetCharImage(ImageBuffer* image, int index, int* known, int* number,
                                 int* status) try {
  Structure* ocr = nullptr;
  const int s = nxr::ocr::FindCharacter(image, index, &ocr);
  SetStatus(status, s);
  if (s != NXR_OK) return nullptr;
  nxr::ocr::Describe(*ocr, index, known, number);
  // The cutout reports into the same status, replacing the NXR_OK set above.
  return NXR_CutoutImagePortion(image, nxr::ocr::ImageRect(image, *ocr, index), status);
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_OCRGetCharImageFromLibrary(ImageBuffer* image, int index,
                                            OCRCharacterLibrary* library, int* known, int* number,
                                            int* status) try {
  const nxr::ocr::CharacterRecord* record = nullptr;
  if (const int s = nxr::ocr::FindLibraryRecord(image, index, library, known, number, &record)) {
    SetStatus(status, s);
    return nullptr;
  }
  // The caller gets a new image with copied pixels, so changing or destroying it does not affect
  // the library.
  return nxr::ocr::CopyToImage(*record->bitmap, status);
} NXR_CATCH_INTO(status)

int NXR_OCRGetUnknownCharPos(ImageBuffer* image, int n, int* status) try {
  Structure* ocr = nullptr;
  int s = nxr::ocr::FindOcr(image, &ocr);
  const int position = s == NXR_OK ? nxr::ocr::UnknownPosition(*ocr, n) : -1;
  // The structure was found but has no n-th unknown character, which counts as a bad argument.
  if (s == NXR_OK && position < 0) s = NXR_INVALID_PARAMETER;
  SetStatus(status, s);
  return position;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_OCRGetUnknownCharImage(ImageBuffer* image, int n, int* status) try {
  const int position = NXR_OCRGetUnknownCharPos(image, n, status);
  if (position < 0) return nullptr;
  // The character is already known to be unknown, so flag and number are not requested.
  return NXR_OCRGetCharImage(image, position, nullptr, nullptr, status);
} NXR_CATCH_INTO(status)

ROI NXR_OCRGetUnknownCharRect(ImageBuffer* image, int n, int* status) try {
  const int position = NXR_OCRGetUnknownCharPos(image, n, status);
  if (position < 0) return ROI{0, 0, 0, 0};
  return NXR_OCRGetCharRect(image, position, nullptr, nullptr, status);
} NXR_CATCH_INTO(status)

int NXR_OCRDrawAllCharRect(ImageBuffer* image, int margin) try {
  // Drawing goes into the image itself, so there is nothing to copy.
  return nxr::ocr::DrawRects(image, image, -1, -1, margin, 0);
} NXR_CATCH_AS_STATUS
int NXR_OCRDrawAllCharRectIndirect(ImageBuffer* source, ImageBuffer* destination, int margin,
                                   int copyFlag) try {
  return nxr::ocr::DrawRects(source, destination, -1, -1, margin, copyFlag);
} NXR_CATCH_AS_STATUS
int NXR_OCRDrawCharRect(ImageBuffer* image, int index, int margin) try {
  // DrawRects would take a negative index as all characters, so it is refused here. The structure
  // is looked up first so that its absence is reported ahead of the bad index.
  if (index < 0) {
    Structure* ocr = nullptr;
    if (const int s = nxr::ocr::FindOcr(image, &ocr)) return s;
    return NXR_INVALID_PARAMETER;
  }
  return nxr::ocr::DrawRects(image, image, index, index, margin, 0);
} NXR_CATCH_AS_STATUS
int NXR_OCRDrawCharRectIndirect(ImageBuffer* source, ImageBuffer* destination, int index,
                                int margin, int copyFlag) try {
  // Refused for the same reason as in the direct variant, with the structure looked up on the
  // source.
  if (index < 0) {
    Structure* ocr = nullptr;
    if (const int s = nxr::ocr::FindOcr(source, &ocr)) return s;
    return NXR_INVALID_PARAMETER;
  }
  return nxr::ocr::DrawRects(source, destination, index, index, margin, copyFlag);
} NXR_CATCH_AS_STATUS
