// RIFF AVI parsing. Chunks are a four-character code, a 32-bit size and
// the data padded to an even length; lists carry a second code naming
// their kind. Every read goes through the bounds-checked mapping, so a
// damaged file ends the walk instead of reading past the file.
#include "nxr/avi/riff_avi.h"

#include <algorithm>
#include <cstring>

namespace nxr::avi {
namespace {

constexpr uint32_t Code(const char (&text)[5]) { return FourCc(text); }

// Writers put the samples of one moment in one "rec " list, never lists in
// lists; deeper nesting is damage, and following it without end would
// exhaust the stack.
constexpr int kDeepestRecordList = 4;

struct Chunk {
  uint32_t id = 0;
  uint32_t size = 0;
  size_t data = 0;  // offset of the data
  size_t next = 0;  // offset of the next chunk
};

// The chunk at offset, or false when its header or data leave [offset, end).
bool ChunkAt(const plat::MappedFile& file, size_t offset, size_t end, Chunk* chunk) {
  if (offset + 8 > end) return false;
  if (!file.ReadU32(offset, &chunk->id) || !file.ReadU32(offset + 4, &chunk->size)) return false;
  chunk->data = offset + 8;
  if (chunk->size > end - chunk->data) return false;
  chunk->next = chunk->data + chunk->size + (chunk->size & 1);
  return true;
}

bool IsList(const plat::MappedFile& file, const Chunk& chunk, uint32_t kind) {
  uint32_t listKind = 0;
  return (chunk.id == Code("LIST") || chunk.id == Code("RIFF")) && chunk.size >= 4 &&
         file.ReadU32(chunk.data, &listKind) && listKind == kind;
}

}  // namespace

OpenStep RiffAviFile::Open(const std::string& path) {
  if (!file_.Open(path)) return OpenStep::kNotOpened;
  Chunk riff;
  if (!ChunkAt(file_, 0, file_.size(), &riff)) {
    // A writer that never patched the size still leaves a readable file.
    uint32_t id = 0;
    if (!file_.ReadU32(0, &id) || id != Code("RIFF") || file_.size() < 12) return OpenStep::kNotOpened;
    riff = Chunk{id, static_cast<uint32_t>(file_.size() - 8), 8, file_.size()};
  }
  if (!IsList(file_, riff, Code("AVI "))) return OpenStep::kNotOpened;

  const size_t end = riff.data + riff.size;
  Chunk chunk;
  for (size_t at = riff.data + 4; ChunkAt(file_, at, end, &chunk); at = chunk.next) {
    if (IsList(file_, chunk, Code("hdrl"))) {
      ParseHeaderList(chunk.data + 4, chunk.data + chunk.size);
    } else if (IsList(file_, chunk, Code("movi")) && videoFound_) {
      CollectSamples(chunk.data + 4, chunk.data + chunk.size, 0);
    }
  }
  if (!mainHeader_) return OpenStep::kNoMainHeader;
  if (!videoFound_) return OpenStep::kNoVideoStream;
  if (!videoFormat_) return OpenStep::kNoStreamInfo;
  return OpenStep::kOk;
}

bool RiffAviFile::ParseHeaderList(size_t begin, size_t end) {
  Chunk chunk;
  for (size_t at = begin; ChunkAt(file_, at, end, &chunk); at = chunk.next) {
    if (chunk.id == Code("avih") && chunk.size >= 40) {
      mainHeader_ = true;
    } else if (IsList(file_, chunk, Code("strl"))) {
      ParseStreamList(chunk.data + 4, chunk.data + chunk.size, streamCount_++);
    }
  }
  return mainHeader_;
}

bool RiffAviFile::ParseStreamList(size_t begin, size_t end, int streamNumber) {
  if (videoFound_) return false;  // the first video stream is the one read
  Chunk chunk;
  bool isVideo = false;
  for (size_t at = begin; ChunkAt(file_, at, end, &chunk); at = chunk.next) {
    if (chunk.id == Code("strh") && chunk.size >= 48) {
      uint32_t type = 0;
      file_.ReadU32(chunk.data, &type);
      if (type != Code("vids")) return false;
      isVideo = true;
      plat::MappedCursor c(file_, chunk.data + 4);
      uint32_t flags, priorityLanguage, initialFrames, start;
      c.ReadU32(&video_.handler);
      c.ReadU32(&flags);
      c.ReadU32(&priorityLanguage);
      c.ReadU32(&initialFrames);
      c.ReadU32(&video_.scale);
      c.ReadU32(&video_.rate);
      c.ReadU32(&start);
      c.ReadU32(&video_.length);
      if (chunk.size >= 56) {
        c.Skip(12);  // buffer size, quality, sample size
        uint16_t v;
        c.ReadU16(&v), video_.frame.left = static_cast<int16_t>(v);
        c.ReadU16(&v), video_.frame.top = static_cast<int16_t>(v);
        c.ReadU16(&v), video_.frame.right = static_cast<int16_t>(v);
        c.ReadU16(&v), video_.frame.bottom = static_cast<int16_t>(v);
      }
    } else if (chunk.id == Code("strf") && isVideo && chunk.size >= 20) {
      plat::MappedCursor c(file_, chunk.data + 4);
      uint16_t planes;
      c.ReadI32(&video_.formatWidth);
      c.ReadI32(&video_.formatHeight);
      c.ReadU16(&planes);
      c.ReadU16(&video_.bitCount);
      c.ReadU32(&video_.compression);
      videoFormat_ = !c.failed();
    }
  }
  if (isVideo) {
    videoFound_ = true;
    videoNumber_ = streamNumber;
  }
  return isVideo;
}

// Samples of the video stream are the chunks "NNdb" (rows) and "NNdc"
// (compressed) with NN its stream number, in file order, also inside
// "rec " lists.
void RiffAviFile::CollectSamples(size_t begin, size_t end, int depth) {
  const char tens = static_cast<char>('0' + videoNumber_ / 10 % 10);
  const char units = static_cast<char>('0' + videoNumber_ % 10);
  Chunk chunk;
  for (size_t at = begin; ChunkAt(file_, at, end, &chunk); at = chunk.next) {
    if (IsList(file_, chunk, Code("rec "))) {
      if (depth < kDeepestRecordList) CollectSamples(chunk.data + 4, chunk.data + chunk.size, depth + 1);
      continue;
    }
    char id[4];
    std::memcpy(id, &chunk.id, 4);
    if (id[0] == tens && id[1] == units && id[2] == 'd' && (id[3] == 'b' || id[3] == 'c')) {
      samples_.push_back(Sample{chunk.data, chunk.size});
      largestSample_ = std::max<size_t>(largestSample_, chunk.size);
    }
  }
}

long RiffAviFile::ReadSample(size_t n, uint8_t* buffer, size_t capacity) const {
  if (n >= samples_.size() || n >= video_.length) return -1;
  const Sample& s = samples_[n];
  if (s.size > capacity || !file_.ReadBytes(s.offset, s.size, buffer)) return -1;
  return static_cast<long>(s.size);
}

}  // namespace nxr::avi
