// A minimal RIFF AVI writer for hand-made test files: one video stream of
// uncompressed frames, each sample written as given.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace avitest {

// The fields go into the headers without being checked against each other or the frames, so a file
// can declare one size and hold another. The defaults describe 8 x 6 pixels of 24 bits, 8 * 6 * 3
// = 144 bytes a frame.
struct AviSpec {
  int width = 8;
  int height = 6;
  int bitCount = 24;
  uint32_t scale = 1;
  uint32_t rate = 25;
  int32_t frameRectRight = -1;  // -1: the width
  bool withIndexList = false;   // wrap frames in "rec " lists
  bool audioStreamFirst = false;
  const char* compression = nullptr;  // four-character code; null: uncompressed rows
  int formatHeight = -1;              // -1: the height
  int nestedRecLists = 0;             // "rec " lists around each frame, one inside the other
};

// Grows one buffer in which chunks may nest. Begin and End must pair up innermost first, because a
// parent's size is whatever was appended since its Begin. Integers are copied in the host's byte
// order, which has to be little-endian for RIFF.
class Bytes {
 public:
  void U16(uint16_t v) { Put(&v, 2); }
  void U32(uint32_t v) { Put(&v, 4); }
  void Code(const char* four) { Put(four, 4); }
  void Put(const void* p, size_t n) { data.insert(data.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); }
  // A chunk's size patched in when it ends.
  size_t Begin(const char* code) {
    Code(code);
    U32(0);
    return data.size();
  }
  void End(size_t begin) {
    const uint32_t size = static_cast<uint32_t>(data.size() - begin);
    std::memcpy(&data[begin - 4], &size, 4);
    // RIFF chunks start on even offsets. The pad byte comes after the size is taken: 15 bytes give
    // size 15 but occupy 16, and the enclosing list counts the pad.
    if (size & 1) data.push_back(0);
  }
  size_t BeginList(const char* kind, const char* code = "LIST") {
    // The offset is taken before the kind is written, so a list's size includes those four bytes.
    const size_t begin = Begin(code);
    Code(kind);
    return begin;
  }
  std::vector<uint8_t> data;
};

inline std::vector<uint8_t> MakeAvi(const AviSpec& spec, const std::vector<std::vector<uint8_t>>& frames) {
  Bytes b;
  const size_t riff = b.BeginList("AVI ", "RIFF");
  const size_t hdrl = b.BeginList("hdrl");
  const size_t avih = b.Begin("avih");
  for (uint32_t v : {40000u, 0u, 0u, 0x10u, static_cast<uint32_t>(frames.size()), 0u, 1u, 0u,
                     static_cast<uint32_t>(spec.width), static_cast<uint32_t>(spec.height), 0u, 0u, 0u, 0u}) {
    b.U32(v);
  }
  b.End(avih);
  // Audio declared first takes stream number 0 and makes the video stream 1, so the video chunk
  // ids below start with 01.
  if (spec.audioStreamFirst) {
    const size_t strl = b.BeginList("strl");
    const size_t strh = b.Begin("strh");
    b.Code("auds");
    for (int i = 0; i < 13; ++i) b.U32(0);
    b.End(strh);
    b.End(strl);
  }
  const size_t strl = b.BeginList("strl");
  const size_t strh = b.Begin("strh");
  b.Code("vids");
  b.Code("DIB ");
  for (uint32_t v : {0u, 0u, 0u, spec.scale, spec.rate, 0u, static_cast<uint32_t>(frames.size()), 0u, 0u, 0u}) b.U32(v);
  b.U16(0), b.U16(0);
  b.U16(static_cast<uint16_t>(spec.frameRectRight < 0 ? spec.width : spec.frameRectRight));
  b.U16(static_cast<uint16_t>(spec.height));
  b.End(strh);
  const size_t strf = b.Begin("strf");
  b.U32(40), b.U32(static_cast<uint32_t>(spec.width));
  b.U32(static_cast<uint32_t>(spec.formatHeight < 0 ? spec.height : spec.formatHeight));
  b.U16(1), b.U16(static_cast<uint16_t>(spec.bitCount));
  if (spec.compression) {
    b.Code(spec.compression);
  } else {
    b.U32(0);
  }
  for (int i = 0; i < 5; ++i) b.U32(0);
  if (spec.bitCount == 8) {
    // Repeats i in the three colour bytes, a grey palette: entry 2 is 0x020202.
    for (int i = 0; i < 256; ++i) b.U32(static_cast<uint32_t>(i * 0x010101));
  }
  b.End(strf);
  b.End(strl);
  b.End(hdrl);
  const size_t movi = b.BeginList("movi");
  const char* id = spec.compression ? (spec.audioStreamFirst ? "01dc" : "00dc")
                                    : (spec.audioStreamFirst ? "01db" : "00db");
  for (const auto& frame : frames) {
    std::vector<size_t> nested;
    // Each level adds 12 bytes (code, size, kind), so 200000 levels take 2.4 MB a frame.
    for (int i = 0; i < spec.nestedRecLists; ++i) nested.push_back(b.BeginList("rec "));
    const size_t rec = spec.withIndexList ? b.BeginList("rec ") : 0;
    if (spec.audioStreamFirst) {
      const size_t audio = b.Begin("00wb");
      b.U32(0x12345678);
      b.End(audio);
    }
    const size_t chunk = b.Begin(id);
    b.Put(frame.data(), frame.size());
    b.End(chunk);
    if (spec.withIndexList) b.End(rec);
    // The outermost list was pushed first, so closing runs backwards.
    for (auto at = nested.rbegin(); at != nested.rend(); ++at) b.End(*at);
  }
  b.End(movi);
  b.End(riff);
  return b.data;
}

// Replaces an existing file. The temporary stream closes at the end of the statement, before the
// caller opens the path.
inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace avitest
