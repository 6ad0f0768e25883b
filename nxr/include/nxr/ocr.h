// OCR: reads one line of printed characters inside the region of interest.
// Parsing cuts the region into one rectangle per character; matching
// compares each rectangle with the characters of a character library
// through the image's NGC matcher (which the OCR structure creates and
// destroys with itself).
//
// Character libraries live on their own handle and are stored as an index
// text file "<name>.OCL" (count, then number and code lines per character)
// beside a folder "<name>" holding "<number>.bmp" per character.
#pragma once

#include "nxr/analysis.h"
#include "nxr/types.h"

enum NxrOcrStatus : int {
  NXR_OCR_LIBRARY_FILE_MISSING = 38,       // the index file does not exist
  NXR_OCR_LIBRARY_FILE_NOT_WRITABLE = 39,  // the index file name cannot be written
  NXR_OCR_ROI_TOO_NARROW = 45,             // effective ROI right - left below 5
  NXR_OCR_ROI_TOO_LOW = 46,                // effective ROI top - bottom below 5
  NXR_OCR_NULL_LIBRARY = 172,
  NXR_OCR_ZERO_CHARACTER = 173,            // character code 0
  NXR_OCR_PARSING_ERROR = 174,             // automatic parsing cannot tell the polarity
};

// At most this many characters in a parse result and in a library.
constexpr int kOcrMaxCharacters = 10000;

struct OCRParams {
  int parsingMode;             // 0 automatic, 1 light on dark, 2 dark on light
  float contrastCoefficient;   // 0..1: where the ink threshold lies in the grey range
  int splittingFlag;           // non-zero: cut rectangles that are too wide
  float splittingRatio;        // > 1: too wide is wider than ratio x the narrowest
  int matchingMethod;          // 0: correlation
  float matchThreshold;        // 0..1: a character matches above it
  int correlationKind;         // 1 direct, 0 average-normalised
  int decimation;              // >= 1
  int verifyWidthFlag;         // 1: drop rectangles narrower than minimumWidth
  int minimumWidth;            // >= 1
  int verifyHeightFlag;        // 1: drop rectangles lower than minimumHeight
  int minimumHeight;           // >= 1
  int separationCriterion;     // >= 0: ink pixels a column needs to belong to a character
};

// The character library handle; its layout is private to the library.
struct OCRCharacterLibrary;

// ---- structure and common operations ----------------------------------------------
NXR_API int NXR_OCRCreateStructure(ImageBuffer* image);
NXR_API int NXR_OCRDestroyStructure(ImageBuffer* image);
NXR_API int NXR_OCRDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_OCRIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_OCRClearROI(ImageBuffer* image);
NXR_API int NXR_OCRSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_OCRGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_OCRGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_OCRSetROIFlag(ImageBuffer* image, int flag);
NXR_API int NXR_OCRGetGrayscaleVar(ImageBuffer* image, int* status);
NXR_API int NXR_OCRSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_OCRDrawROI(ImageBuffer* image);
NXR_API int NXR_OCRDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFlag);

NXR_API int NXR_OCRGetParams(ImageBuffer* image, OCRParams* params);
// 15 (nothing stored) for a parameter out of range.
NXR_API int NXR_OCRSetParams(ImageBuffer* image, const OCRParams* params);

// ---- parsing and matching ------------------------------------------------------
// Cuts the effective ROI into character rectangles; every character unknown.
NXR_API int NXR_OCRParse(ImageBuffer* image);
// Parse, then match with the library.
NXR_API int NXR_OCRCarryOutCalculations(ImageBuffer* image, OCRCharacterLibrary* library);
NXR_API int NXR_OCRMatchParsedChars(ImageBuffer* image, OCRCharacterLibrary* library);

// ---- results (index 0..count-1, left to right) -----------------------------------------
NXR_API int NXR_OCRGetNumChars(ImageBuffer* image, int* status);
NXR_API int NXR_OCRGetNumUnknownChars(ImageBuffer* image, int* status);
NXR_API char NXR_OCRGetChar(ImageBuffer* image, int index, OCRCharacterLibrary* library,
                            int* known, int* number, int* status);
// Writes at most bufferSize - 1 characters and a terminating zero: the code
// of each known character, the unknown-character symbol for the others.
NXR_API int NXR_OCRGetResultsString(char* buffer, int bufferSize, ImageBuffer* image,
                                    OCRCharacterLibrary* library);
// Rectangle in image coordinates (rows mirrored by the coordinate flag).
NXR_API ROI NXR_OCRGetCharRect(ImageBuffer* image, int index, int* known, int* number,
                               int* status);
NXR_API ImageBuffer* NXR_OCRGetCharImage(ImageBuffer* image, int index, int* known, int* number,
                                         int* status);
NXR_API ImageBuffer* NXR_OCRGetCharImageFromLibrary(ImageBuffer* image, int index,
                                                    OCRCharacterLibrary* library, int* known,
                                                    int* number, int* status);
// Index of the n-th unknown character, n from 1; -1 with 15 when there is none.
NXR_API int NXR_OCRGetUnknownCharPos(ImageBuffer* image, int n, int* status);
NXR_API ImageBuffer* NXR_OCRGetUnknownCharImage(ImageBuffer* image, int n, int* status);
NXR_API ROI NXR_OCRGetUnknownCharRect(ImageBuffer* image, int n, int* status);
NXR_API char NXR_OCRGetUnknownCharacterSymbol(ImageBuffer* image, int* status);
NXR_API int NXR_OCRSetUnknownCharacterSymbol(ImageBuffer* image, int symbol);

// Rectangles grown by margin (>= 0), kept inside the image.
NXR_API int NXR_OCRDrawAllCharRect(ImageBuffer* image, int margin);
NXR_API int NXR_OCRDrawAllCharRectIndirect(ImageBuffer* source, ImageBuffer* destination,
                                           int margin, int copyFlag);
NXR_API int NXR_OCRDrawCharRect(ImageBuffer* image, int index, int margin);
NXR_API int NXR_OCRDrawCharRectIndirect(ImageBuffer* source, ImageBuffer* destination, int index,
                                        int margin, int copyFlag);

// ---- character libraries ---------------------------------------------------------
NXR_API OCRCharacterLibrary* NXR_OCRCreateNewCharacterLibrary(int* status);
NXR_API int NXR_OCRDestroyCharacterLibrary(OCRCharacterLibrary* library);
NXR_API OCRCharacterLibrary* NXR_OCRDuplicateCharacterLibrary(OCRCharacterLibrary* library,
                                                              int* status);
// Returns the new record's number (-1 on failure); 15 when the library is full.
NXR_API int NXR_OCRAddCharacterToCharacterLibrary(OCRCharacterLibrary* library, char code,
                                                  ImageBuffer* image, int* status);
NXR_API char NXR_OCRGetCharacterFromCharacterLibrary(OCRCharacterLibrary* library, int index,
                                                     int* status);
NXR_API ImageBuffer* NXR_OCRGetCharacterImageFromCharacterLibrary(OCRCharacterLibrary* library,
                                                                  int index, int* status);
NXR_API int NXR_OCRGetNumCharactersInCharacterLibrary(OCRCharacterLibrary* library, int* status);
NXR_API int NXR_OCRRemoveCharacterFromCharacterLibrary(OCRCharacterLibrary* library, int index);
NXR_API int NXR_OCRSetCharacterInCharacterLibrary(OCRCharacterLibrary* library, int index,
                                                  int code);
// name: a path without extension. Written to ".tmp" files first and renamed
// once everything is written, so a failed save keeps the old library.
NXR_API int NXR_OCRSaveCharacterLibraryToFile(OCRCharacterLibrary* library, const char* name);
NXR_API OCRCharacterLibrary* NXR_OCRLoadCharacterLibraryFromFile(const char* name, int* status);
