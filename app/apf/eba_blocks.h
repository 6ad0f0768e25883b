// The cross-section block of the ".EBA" file: present when the bands came
// from the tolerance drawings, it carries every record's cross sections
// with their bands. Also the two readers' cursors: bytes and text lines,
// each checked before every read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace app {

struct EntityPassFailData;

// A cursor over a file's bytes held in memory: a read that would pass the
// end takes nothing, fails, and every later read fails too.
class EbaBytes {
 public:
  explicit EbaBytes(std::string_view bytes) : bytes_(bytes) {}
  bool ReadInt32(std::int32_t* value);
  bool ReadFloat32(float* value);
  // n bytes into `out`; n below 0 or past the end fails.
  bool ReadText(std::int64_t n, std::string* out);
  std::size_t remaining() const { return failed_ ? 0 : bytes_.size() - offset_; }
  std::size_t offset() const { return offset_; }
  bool failed() const { return failed_; }

 private:
  bool Take(std::size_t n, void* out);
  std::string_view bytes_;
  std::size_t offset_ = 0;
  bool failed_ = false;
};

// A file's lines, each cut at 1023 characters (the rest of a longer line
// skipped); a read past the last line fails.
class EbaLines {
 public:
  explicit EbaLines(std::vector<std::string> lines);
  bool Next(std::string* line);
  bool NextInt(std::int32_t* value);
  bool NextFloat(float* value);
  std::size_t remaining() const { return lines_.size() - next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};
inline constexpr std::size_t kEbaLineRoom = 1023;
// A line's leading decimal integer (0 when there is none), and its leading
// real, as the C library reads them in the C locale.
std::int32_t EbaParseInt(std::string_view line);
float EbaParseFloat(std::string_view line);

// Little-endian appenders of the writer.
void EbaPutInt32(std::string* out, std::int32_t value);
void EbaPutFloat32(std::string* out, float value);

inline constexpr int kEbaNoData = 4;
inline constexpr int kEbaBlockReadFailed = 31;
inline constexpr std::int64_t kEbaCrossSectionBytes = 60;

// Appends the count of every record, then the cross sections of the
// selected records that have them: 0, or 4 without data.
int APF_WriteCrossSectionBlocks(const EntityPassFailData* data, std::string* out);
// Reads the block: every record selected with the read-in settings, its
// cross sections from the file. 0; 4 without data; 5 when memory fails;
// 31 when the file ends inside the block or its counts cannot be right
// (reported once; no record after the cut keeps cross sections).
int APF_ReadCrossSectionBlocksBinary(plat::Window* owner, EntityPassFailData* data, EbaBytes& cursor);
int APF_ReadCrossSectionBlocksText(plat::Window* owner, EntityPassFailData* data, EbaLines& lines,
                                   const std::u16string& path);
// Every record's cross sections for its count: 0, or 5.
int APF_AllocateAllCrossSections(EntityPassFailData* data);

}  // namespace app
