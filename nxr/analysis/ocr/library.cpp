// Character libraries: the records, their bitmaps, and the library files
// (the ".OCL" index and the folder of one bitmap per character).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "nxr/analysis/ocr/ocr_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/files.h"

namespace nxr::ocr {

void BitmapDeleter::operator()(ImageBuffer* bitmap) const {
  if (!bitmap) return;
  ReleaseImageBitmap(bitmap);
  delete bitmap;
}

Bitmap MakeBitmap(int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  Bitmap bitmap(new (std::nothrow) ImageBuffer());
  if (!bitmap) return nullptr;
  if (AllocateImageBitmap(bitmap.get(), 0, width, height) != NXR_OK) {
    delete bitmap.release();
    return nullptr;
  }
  return bitmap;
}

namespace {

void CopyRows(const ImageBuffer& from, ImageBuffer& to) {
  std::memcpy(to.bits, from.bits,
              static_cast<std::size_t>(RowStride(from.width)) * static_cast<std::size_t>(from.height));
}

Bitmap CopyBitmap(const ImageBuffer& image) {
  Bitmap bitmap = MakeBitmap(image.width, image.height);
  if (bitmap) CopyRows(image, *bitmap);
  return bitmap;
}

std::string IndexName(const char* name) { return std::string(name) + ".OCL"; }
std::string BitmapName(const char* name, int number) {
  return plat::JoinPath(name, std::to_string(number) + ".bmp");
}

// The decimal value of a line's leading digits, leading blanks skipped.
int LeadingNumber(const std::string& line) {
  return static_cast<int>(std::strtol(line.c_str(), nullptr, 10));
}

}  // namespace

ImageBuffer* CopyToImage(const ImageBuffer& bitmap, int* status) {
  ImageBuffer* image = NXR_CreateImageBuffer(bitmap.width, bitmap.height, status);
  if (image) CopyRows(bitmap, *image);
  return image;
}

}  // namespace nxr::ocr

using nxr::SetStatus;
using nxr::ocr::CharacterRecord;

OCRCharacterLibrary* NXR_OCRCreateNewCharacterLibrary(int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  auto* library = new (std::nothrow) OCRCharacterLibrary();
  SetStatus(status, library ? NXR_OK : NXR_OUT_OF_MEMORY);
  return library;
} NXR_CATCH_INTO(status)

int NXR_OCRDestroyCharacterLibrary(OCRCharacterLibrary* library) try {
  if (!nxr::IsInitialized() || !library) return NXR_NOT_INITIALIZED;
  delete library;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

OCRCharacterLibrary* NXR_OCRDuplicateCharacterLibrary(OCRCharacterLibrary* library,
                                                      int* status) try {
  if (!library) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return library;
  }
  auto* copy = new (std::nothrow) OCRCharacterLibrary();
  if (!copy) {
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return library;
  }
  int s = NXR_OK;
  try {
    copy->records.reserve(library->records.size());
    for (const CharacterRecord& r : library->records) {
      nxr::ocr::Bitmap bitmap = nxr::ocr::CopyBitmap(*r.bitmap);
      if (!bitmap) s = NXR_OUT_OF_MEMORY;
      copy->records.push_back(CharacterRecord{r.number, r.code, std::move(bitmap), r.lastScore});
    }
  } catch (const std::bad_alloc&) {
    s = NXR_OUT_OF_MEMORY;
  }
  SetStatus(status, s);
  return copy;
} NXR_CATCH_INTO(status)

int NXR_OCRAddCharacterToCharacterLibrary(OCRCharacterLibrary* library, char code,
                                          ImageBuffer* image, int* status) try {
  auto fail = [status](int s) {
    SetStatus(status, s);
    return -1;
  };
  if (!nxr::IsInitialized()) return fail(NXR_NOT_INITIALIZED);
  if (!image) return fail(NXR_NULL_IMAGE);
  if (!library) return fail(NXR_OCR_NULL_LIBRARY);
  if (code == 0) return fail(NXR_OCR_ZERO_CHARACTER);
  if (library->records.size() >= static_cast<std::size_t>(kOcrMaxCharacters))
    return fail(NXR_INVALID_PARAMETER);
  nxr::ocr::Bitmap bitmap = nxr::ocr::CopyBitmap(*image);
  if (!bitmap) return fail(NXR_OUT_OF_MEMORY);
  // One more than the greatest number in use: the record's position in a
  // library that was only added to, and never the number of a record still
  // present (whose bitmap file it would overwrite) after a removal.
  int number = 0;
  for (const CharacterRecord& r : library->records) number = std::max(number, r.number + 1);
  try {
    library->records.push_back(CharacterRecord{number, code, std::move(bitmap), 0.0f});
  } catch (const std::bad_alloc&) {
    return fail(NXR_OUT_OF_MEMORY);
  }
  SetStatus(status, NXR_OK);
  return number;
} NXR_CATCH_INTO(status)

namespace {

int CheckIndex(OCRCharacterLibrary* library, int index) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!library) return NXR_OCR_NULL_LIBRARY;
  if (index < 0 || index >= static_cast<int>(library->records.size())) return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

}  // namespace

char NXR_OCRGetCharacterFromCharacterLibrary(OCRCharacterLibrary* library, int index,
                                             int* status) try {
  const int s = CheckIndex(library, index);
  SetStatus(status, s);
  return s == NXR_OK ? library->records[static_cast<std::size_t>(index)].code : 0;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_OCRGetCharacterImageFromCharacterLibrary(OCRCharacterLibrary* library, int index,
                                                          int* status) try {
  const int s = CheckIndex(library, index);
  SetStatus(status, s);
  if (s != NXR_OK) return nullptr;
  return nxr::ocr::CopyToImage(*library->records[static_cast<std::size_t>(index)].bitmap, status);
} NXR_CATCH_INTO(status)

int NXR_OCRGetNumCharactersInCharacterLibrary(OCRCharacterLibrary* library, int* status) try {
  int s = nxr::IsInitialized() ? NXR_OK : NXR_NOT_INITIALIZED;
  if (s == NXR_OK && !library) s = NXR_OCR_NULL_LIBRARY;
  SetStatus(status, s);
  return s == NXR_OK ? static_cast<int>(library->records.size()) : 0;
} NXR_CATCH_INTO(status)

int NXR_OCRRemoveCharacterFromCharacterLibrary(OCRCharacterLibrary* library, int index) try {
  if (const int s = CheckIndex(library, index)) return s;
  library->records.erase(library->records.begin() + index);
  for (std::size_t k = static_cast<std::size_t>(index); k < library->records.size(); ++k)
    library->records[k].lastScore = 0.0f;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_OCRSetCharacterInCharacterLibrary(OCRCharacterLibrary* library, int index, int code) try {
  if (const int s = CheckIndex(library, index)) return s;
  library->records[static_cast<std::size_t>(index)].code = static_cast<char>(code & 0xff);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_OCRSaveCharacterLibraryToFile(OCRCharacterLibrary* library, const char* name) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!library) return NXR_OCR_NULL_LIBRARY;
  if (!name) return NXR_OCR_LIBRARY_FILE_NOT_WRITABLE;
  const std::string index = nxr::ocr::IndexName(name);
  int valid = 0;
  if (NXR_IsFilenameValid(index.c_str(), &valid) != 1) return NXR_OCR_LIBRARY_FILE_NOT_WRITABLE;
  plat::CreateFolder(name);

  // Everything goes to ".tmp" files first; only when all are written are
  // they renamed over the old ones, so a failed save keeps the old library.
  std::vector<std::string> written;
  auto discard = [&written](int status) {
    for (const std::string& tmp : written) plat::DeleteFile(tmp);
    return status;
  };
  std::string text = std::to_string(library->records.size()) + "\r\n";
  for (const CharacterRecord& r : library->records) {
    text += std::to_string(r.number) + "\r\n";
    text += r.code;
    text += "\r\n";
    const std::string tmp = nxr::ocr::BitmapName(name, r.number) + ".tmp";
    written.push_back(tmp);
    if (const int s = NXR_WriteWindowsBitmapFile(r.bitmap.get(), tmp.c_str())) return discard(s);
  }
  const std::string indexTmp = index + ".tmp";
  written.push_back(indexTmp);
  if (!plat::WriteFile(indexTmp, text)) return discard(NXR_FILE_WRITE_FAILED);
  for (const CharacterRecord& r : library->records) {
    const std::string target = nxr::ocr::BitmapName(name, r.number);
    if (!plat::MoveFileReplace(target + ".tmp", target)) return discard(NXR_FILE_WRITE_FAILED);
  }
  if (!plat::MoveFileReplace(indexTmp, index)) return discard(NXR_FILE_WRITE_FAILED);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

OCRCharacterLibrary* NXR_OCRLoadCharacterLibraryFromFile(const char* name, int* status) try {
  auto fail = [status](int s) -> OCRCharacterLibrary* {
    SetStatus(status, s);
    return nullptr;
  };
  if (!nxr::IsInitialized()) return fail(NXR_NOT_INITIALIZED);
  if (!name) return fail(NXR_OCR_LIBRARY_FILE_MISSING);
  const std::string index = nxr::ocr::IndexName(name);
  int exists = 0;
  if (NXR_DoesFileExist(index.c_str(), &exists) != 1) return fail(NXR_OCR_LIBRARY_FILE_MISSING);
  auto content = plat::ReadFile(index);
  if (!content) return fail(NXR_FILE_OPEN_FAILED);
  std::vector<std::string> lines;
  try {
    lines = plat::SplitTextLines(*content);
  } catch (const std::bad_alloc&) {
    return fail(NXR_OUT_OF_MEMORY);
  }
  if (lines.empty()) return fail(NXR_FILE_READ_FAILED);
  const long count = std::strtol(lines[0].c_str(), nullptr, 10);
  // A file announcing more characters than a library holds is not one of ours.
  if (count > kOcrMaxCharacters) return fail(NXR_FILE_NOT_SUPPORTED);
  std::unique_ptr<OCRCharacterLibrary> library(new (std::nothrow) OCRCharacterLibrary());
  if (!library) return fail(NXR_OUT_OF_MEMORY);
  for (long k = 0; k < count; ++k) {
    const std::size_t line = 1 + 2 * static_cast<std::size_t>(k);
    if (line + 1 >= lines.size()) return fail(NXR_FILE_READ_FAILED);
    const int number = nxr::ocr::LeadingNumber(lines[line]);
    const std::string& codeLine = lines[line + 1];
    const char code = codeLine.empty() ? '\n' : codeLine[0];
    int s = NXR_OK;
    ImageBuffer* read =
        NXR_ReadWindowsBitmapFile(nxr::ocr::BitmapName(name, number).c_str(), &s);
    if (!read) return fail(s == NXR_OK ? NXR_FILE_OPEN_FAILED : s);
    nxr::ocr::Bitmap bitmap = nxr::ocr::CopyBitmap(*read);
    NXR_DestroyImageBuffer(read);
    if (!bitmap) return fail(NXR_OUT_OF_MEMORY);
    try {
      library->records.push_back(CharacterRecord{number, code, std::move(bitmap), 0.0f});
    } catch (const std::bad_alloc&) {
      return fail(NXR_OUT_OF_MEMORY);
    }
  }
  SetStatus(status, NXR_OK);
  return library.release();
} NXR_CATCH_INTO(status)
