// Character libraries: the records, their bitmaps, and the library files
// (the ".OCL" index and the folder of one bitmap per character).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "nxr/analysis/ocr/ocr_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/files.h"
#include "nxr/files/file_io.h"
#include "nxr/image.h"
#include "platform/files.h"
#include "platform/fileset.h"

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
// The index a load reads: "<name>.OCL", or a lower-case "<name>.ocl" when
// only that one exists (saves always write the first).
std::string IndexToRead(const char* name) {
  const std::string upper = IndexName(name);
  if (plat::FileExists(upper)) return upper;
  const std::string lower = std::string(name) + ".ocl";
  return plat::FileExists(lower) ? lower : upper;
}
// Records the files of a save in progress; see plat::FileSetSave.
std::string JournalName(const char* name) { return IndexName(name) + ".journal"; }
std::string BitmapName(const char* name, int number) {
  return plat::JoinPath(name, std::to_string(number) + ".bmp");
}

// The decimal value of a line's leading digits, leading blanks skipped;
// false when it is no record number (negative, or beyond an int).
bool LeadingNumber(const std::string& line, int* number) {
  errno = 0;
  const long value = std::strtol(line.c_str(), nullptr, 10);
  if (errno == ERANGE || value < 0 || value > INT_MAX) return false;
  *number = static_cast<int>(value);
  return true;
}

// A code is stored as the only byte of its line, so a line end cannot be one.
bool IsLineEnd(int code) { return code == '\n' || code == '\r'; }

// One more than the greatest number in use: the record's position in a
// library that was only added to, and never the number of a record still
// present (whose bitmap file it would overwrite) after a removal. After the
// greatest int the lowest free number is taken; a library holds far fewer
// records than there are numbers, so there always is one.
int NextNumber(const OCRCharacterLibrary& library) {
  std::vector<int> used;
  used.reserve(library.records.size());
  for (const CharacterRecord& r : library.records) used.push_back(r.number);
  std::sort(used.begin(), used.end());
  if (used.empty()) return 0;
  if (used.back() < INT_MAX) return used.back() + 1;
  int free = 0;
  for (int n : used) {
    if (n > free) break;
    if (n == free) ++free;
  }
  return free;
}

// Whether the index file can be written, without creating it: the save
// must leave no trace when it fails.
bool CanWriteIndex(const std::string& index) {
  if (plat::FileExists(index)) return ::access(index.c_str(), W_OK) == 0;
  if (plat::FolderExists(index)) return false;
  const size_t slash = index.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : index.substr(0, slash == 0 ? 1 : slash);
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

int SaveLibrary(const OCRCharacterLibrary& library, const char* name) {
  const std::string index = IndexName(name);
  if (!CanWriteIndex(index)) return NXR_OCR_LIBRARY_FILE_NOT_WRITABLE;
  // A save a crash interrupted is completed first, so that its files are
  // not taken for this one's.
  if (!plat::RecoverFileSet(JournalName(name))) return NXR_FILE_WRITE_FAILED;
  plat::CreateFolder(name);

  plat::FileSetSave save(JournalName(name));
  std::string text = std::to_string(library.records.size()) + "\r\n";
  for (const CharacterRecord& r : library.records) {
    text += std::to_string(r.number) + "\r\n";
    text += r.code;
    text += "\r\n";
    plat::Result<std::string> tmp = save.Stage(BitmapName(name, r.number));
    if (!tmp) return NXR_FILE_WRITE_FAILED;  // two records of one number
    const ImageBuffer* bitmap = r.bitmap.get();
    if (const int s = files::WriteFileDirect(tmp->c_str(),
                                             [bitmap](std::FILE* f) { return files::WriteBitmap(bitmap, f); }))
      return s;
  }
  if (!save.Add(index, text)) return NXR_FILE_WRITE_FAILED;
  if (!save.Commit()) return NXR_FILE_WRITE_FAILED;
  return NXR_OK;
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
  if (nxr::ocr::IsLineEnd(code)) return fail(NXR_INVALID_PARAMETER);
  if (library->records.size() >= static_cast<std::size_t>(kOcrMaxCharacters))
    return fail(NXR_INVALID_PARAMETER);
  nxr::ocr::Bitmap bitmap = nxr::ocr::CopyBitmap(*image);
  if (!bitmap) return fail(NXR_OUT_OF_MEMORY);
  try {
    const int number = nxr::ocr::NextNumber(*library);
    library->records.push_back(CharacterRecord{number, code, std::move(bitmap), 0.0f});
  } catch (const std::bad_alloc&) {
    return fail(NXR_OUT_OF_MEMORY);
  }
  SetStatus(status, NXR_OK);
  return library->records.back().number;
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
  if (nxr::ocr::IsLineEnd(code & 0xff)) return NXR_INVALID_PARAMETER;
  library->records[static_cast<std::size_t>(index)].code = static_cast<char>(code & 0xff);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_OCRSaveCharacterLibraryToFile(OCRCharacterLibrary* library, const char* name) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!library) return NXR_OCR_NULL_LIBRARY;
  if (!name) return NXR_OCR_LIBRARY_FILE_NOT_WRITABLE;
  try {
    return nxr::ocr::SaveLibrary(*library, name);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
} NXR_CATCH_AS_STATUS

OCRCharacterLibrary* NXR_OCRLoadCharacterLibraryFromFile(const char* name, int* status) try {
  auto fail = [status](int s) -> OCRCharacterLibrary* {
    SetStatus(status, s);
    return nullptr;
  };
  if (!nxr::IsInitialized()) return fail(NXR_NOT_INITIALIZED);
  if (!name) return fail(NXR_OCR_LIBRARY_FILE_MISSING);
  const std::string index = nxr::ocr::IndexToRead(name);
  int exists = 0;
  // A save a crash interrupted after it was committed is completed, so
  // that the files read are all of one save.
  if (!plat::RecoverFileSet(nxr::ocr::JournalName(name))) return fail(NXR_FILE_OPEN_FAILED);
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
  std::unordered_set<int> numbers;
  for (long k = 0; k < count; ++k) {
    const std::size_t line = 1 + 2 * static_cast<std::size_t>(k);
    if (line + 1 >= lines.size()) return fail(NXR_FILE_READ_FAILED);
    int number = 0;
    if (!nxr::ocr::LeadingNumber(lines[line], &number)) return fail(NXR_FILE_READ_FAILED);
    // An empty code line would be a code that cannot be saved again.
    const std::string& codeLine = lines[line + 1];
    if (codeLine.empty()) return fail(NXR_FILE_READ_FAILED);
    const char code = codeLine[0];
    // Two records of one number would share one bitmap file.
    try {
      if (!numbers.insert(number).second) return fail(NXR_FILE_READ_FAILED);
    } catch (const std::bad_alloc&) {
      return fail(NXR_OUT_OF_MEMORY);
    }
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
