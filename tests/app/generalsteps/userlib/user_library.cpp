// A user library for the External Library Call step's tests: procedures
// with the step's parameter list, and a record of the last call's inputs
// that the tests read back through the same loaded library.
#include <cstdint>
#include <cstring>

namespace {

struct LastCall {
  int calls = 0;
  int width = 0, height = 0, bitsPerPixel = 0, inputCount = 0, outputCount = 0, stringLength = 0, display = 0;
  float numericalInputs[40] = {};
  char firstString[256] = {};
};
LastCall gLast;

void Record(int width, int height, int bits, int inputs, int outputs, const float* numerical, char** strings,
            int length, int display) {
  ++gLast.calls;
  gLast.width = width, gLast.height = height, gLast.bitsPerPixel = bits;
  gLast.inputCount = inputs, gLast.outputCount = outputs, gLast.stringLength = length, gLast.display = display;
  std::memcpy(gLast.numericalInputs, numerical, sizeof gLast.numericalInputs);
  std::memcpy(gLast.firstString, strings[0], sizeof gLast.firstString);
}

}  // namespace

#define USER_PROCEDURE(name)                                                                                  \
  extern "C" __attribute__((visibility("default"))) std::int32_t name(                                       \
      std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t inputs, \
      std::int32_t outputs, float* numericalIn, float* numericalOut, char** stringIn, char** stringOut,      \
      std::int32_t length, std::int32_t display)

// Numerical slot k out = slot k in times 10; string 0 out = "got " + string 0 in.
USER_PROCEDURE(Echo) {
  (void)pixels;
  Record(width, height, bits, inputs, outputs, numericalIn, stringIn, length, display);
  for (int k = 0; k < 40; ++k) numericalOut[k] = numericalIn[k] * 10;
  std::strcpy(stringOut[0], "got ");
  std::strncat(stringOut[0], stringIn[0], 200);
  return 0;
}

USER_PROCEDURE(InvertPixels) {
  Record(width, height, bits, inputs, outputs, numericalIn, stringIn, length, display);
  (void)numericalOut, (void)stringOut;
  for (std::int64_t i = 0; i < std::int64_t{width} * height * 3; ++i) pixels[i] = static_cast<std::uint8_t>(255 - pixels[i]);
  return 0;
}

// Changes everything it is given, then says it failed.
USER_PROCEDURE(FailWithFive) {
  Record(width, height, bits, inputs, outputs, numericalIn, stringIn, length, display);
  for (std::int64_t i = 0; i < std::int64_t{width} * height * 3; ++i) pixels[i] = 7;
  numericalOut[0] = 99;
  std::strcpy(stringOut[0], "changed");
  return 5;
}

// Fills output string 0 to its last byte, with no terminating NUL.
USER_PROCEDURE(Unterminated) {
  Record(width, height, bits, inputs, outputs, numericalIn, stringIn, length, display);
  (void)pixels, (void)numericalOut;
  std::memset(stringOut[0], 'x', static_cast<size_t>(length));
  return 0;
}

// An untyped pointer, so that the caller's function type matches this one
// (the record's type is each side's own).
extern "C" __attribute__((visibility("default"))) const void* UserLibrary_LastCall() { return &gLast; }
extern "C" __attribute__((visibility("default"))) void UserLibrary_Reset() { gLast = LastCall{}; }
