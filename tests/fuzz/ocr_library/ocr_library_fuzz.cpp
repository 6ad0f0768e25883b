// OCR character libraries: the ".OCL" index (the first file of the input)
// and the character bitmaps it names (the further files, saved as 0.bmp,
// 1.bmp, ...). A library that loads must survive a save and a reload
// unchanged, and take one more character.
#include <filesystem>

#include "fuzz_target.h"
#include "image_support.h"

namespace {

// The input's second to ninth files become 0.bmp to 7.bmp; later ones are never written.
constexpr std::size_t kMostBitmaps = 8;

// Destroys its library on every way out of the target, the early return included. A copy would
// destroy the same handle twice, so build it in place.
struct Library {
  OCRCharacterLibrary* library = nullptr;
  ~Library() {
    if (library) NXR_OCRDestroyCharacterLibrary(library);
  }
};

// Order counts: record k of one library is compared with record k of the other, by character and
// by pixels.
void CheckSameRecords(OCRCharacterLibrary* a, OCRCharacterLibrary* b) {
  int status = 0;
  const int count = NXR_OCRGetNumCharactersInCharacterLibrary(a, &status);
  QN_FUZZ_CHECK(NXR_OCRGetNumCharactersInCharacterLibrary(b, &status) == count);
  for (int k = 0; k < count; ++k) {
    QN_FUZZ_CHECK(NXR_OCRGetCharacterFromCharacterLibrary(a, k, &status) ==
                  NXR_OCRGetCharacterFromCharacterLibrary(b, k, &status));
    qnfuzz::Image first(NXR_OCRGetCharacterImageFromCharacterLibrary(a, k, &status));
    qnfuzz::Image second(NXR_OCRGetCharacterImageFromCharacterLibrary(b, k, &status));
    QN_FUZZ_CHECK(first && second);
    QN_FUZZ_CHECK(qnfuzz::Pixels(first.get()) == qnfuzz::Pixels(second.get()));
  }
}

}  // namespace

QN_FUZZ_TARGET(ocr_library) {
  qnfuzz::StartImageLibrary();
  const std::vector<std::string_view> files = qnfuzz::SplitFiles(data, size);
  const std::string folder = qnfuzz::ScratchFolder();
  std::error_code ignored;
  // Both names are reused for every input, so leftovers could supply bitmaps that this input does
  // not hold.
  for (const char* name : {"lib", "saved"}) {
    std::filesystem::remove_all(folder + "/" + name, ignored);
    std::filesystem::remove(folder + "/" + name + ".OCL", ignored);
  }
  std::filesystem::create_directory(folder + "/lib", ignored);
  qnfuzz::WriteScratchFile("lib.OCL", files[0]);
  for (std::size_t k = 1; k < files.size() && k <= kMostBitmaps; ++k)
    qnfuzz::WriteScratchFile("lib/" + std::to_string(k - 1) + ".bmp", files[k]);

  // Starts non-zero, so a load that succeeds without setting the status fails the check for 0.
  int status = -1;
  Library loaded{NXR_OCRLoadCharacterLibraryFromFile((folder + "/lib").c_str(), &status)};
  if (!loaded.library) {
    QN_FUZZ_CHECK(status != 0);
    return 0;
  }
  QN_FUZZ_CHECK(status == 0);

  const std::string saved = folder + "/saved";
  // A refused save is accepted and skips the comparison, but once a save reports 0 the reload must
  // succeed.
  if (NXR_OCRSaveCharacterLibraryToFile(loaded.library, saved.c_str()) == 0) {
    Library reloaded{NXR_OCRLoadCharacterLibraryFromFile(saved.c_str(), &status)};
    QN_FUZZ_CHECK(reloaded.library != nullptr);
    CheckSameRecords(loaded.library, reloaded.library);
  }

  // Comes after the comparison because it changes the loaded library; the outcome of adding is not
  // checked.
  qnfuzz::Image glyph(NXR_CreateImageBuffer(4, 4, &status));
  if (glyph) NXR_OCRAddCharacterToCharacterLibrary(loaded.library, 'x', glyph.get(), &status);
  return 0;
}
