// A reader of RIFF AVI files: the main header, the first video stream's
// header and frame format, and where each of its samples lies in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/filemap.h"

namespace nxr::avi {

struct StreamRect {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct VideoStream {
  uint32_t handler = 0;   // four-character code of the codec
  uint32_t scale = 0;
  uint32_t rate = 0;
  uint32_t length = 0;    // in frames
  StreamRect frame;
  int32_t formatWidth = 0;
  int32_t formatHeight = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;  // 0: uncompressed rows
};

struct Sample {
  size_t offset;  // of the data, in the file
  size_t size;
};

// Outcome of opening, in the order the steps fail.
enum class OpenStep { kOk, kNotOpened, kNoMainHeader, kNoVideoStream, kNoStreamInfo };

class RiffAviFile {
 public:
  OpenStep Open(const std::string& path);
  const VideoStream& video() const { return video_; }
  size_t sampleCount() const { return samples_.size(); }
  // The size of the largest video sample, 0 when there is none.
  size_t largestSample() const { return largestSample_; }
  // Copies sample n into the buffer; the bytes copied, or -1 when there is
  // no such sample or it does not fit.
  long ReadSample(size_t n, uint8_t* buffer, size_t capacity) const;

 private:
  bool ParseHeaderList(size_t begin, size_t end);
  bool ParseStreamList(size_t begin, size_t end, int streamNumber);
  void CollectSamples(size_t begin, size_t end, int depth);

  plat::MappedFile file_;
  bool mainHeader_ = false;
  bool videoFound_ = false;
  bool videoFormat_ = false;
  int videoNumber_ = -1;
  int streamCount_ = 0;
  VideoStream video_;
  std::vector<Sample> samples_;
  size_t largestSample_ = 0;
};

constexpr uint32_t FourCc(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

}  // namespace nxr::avi
