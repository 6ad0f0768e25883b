// The cross-section block of the ".EBA" file and the readers' cursors.
#include "apf/eba_blocks.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "apf/entity_data.h"
#include "common/msgbox.h"
#include "common/textconv.h"

namespace app {
namespace {

constexpr const char* kReadFault = "Memory access violation caught while reading .eba file.";

std::uint32_t LittleEndian(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

// The settings every record gets when the block is read: the bands are the
// file's, so the record's own tolerances and spacing no longer apply.
void ReadInDefaults(EntityPassFailRecord* r, std::int32_t order) {
  r->selected = 1;
  r->selectionOrder = order;
  r->toleranceMode = 0;
  r->positiveTolerance = r->negativeTolerance = 0.01f;
  r->beginPositiveTolerance = r->beginNegativeTolerance = 0.01f;
  r->endPositiveTolerance = r->endNegativeTolerance = 0.01f;
  r->markerX = r->markerY = r->markerAngle = 0;
  r->reversed = 0;
  r->decimation = 1.0f;
  r->outOfSpecPercent = 0;
  r->test = 0;
  r->profileNumber = 1;
  r->crestOrRoot = 0;
  r->hideNominal = 0;
  r->showMaxDeviation = 0;
}

// The 15 stored values of a cross section, in file order; the reader keeps
// the rest at zero (results and derived copies are not stored).
template <class Int, class Real>
bool ReadSection(EntityCrossSection* c, Int readInt, Real readReal) {
  EntityCrossSection s;
  const bool ok = readReal(&s.nominalX) && readReal(&s.nominalY) && readReal(&s.angle) &&
                  readInt(&s.positiveBandValid) && readReal(&s.positiveBandEnd.x) && readReal(&s.positiveBandEnd.y) &&
                  readReal(&s.positiveBandVector.x) && readReal(&s.positiveBandVector.y) &&
                  readReal(&s.positiveTolerance) && readInt(&s.negativeBandValid) &&
                  readReal(&s.negativeBandEnd.x) && readReal(&s.negativeBandEnd.y) &&
                  readReal(&s.negativeBandVector.x) && readReal(&s.negativeBandVector.y) &&
                  readReal(&s.negativeTolerance);
  s.bandValid = s.positiveBandValid == 1 && s.negativeBandValid == 1 ? 1 : 0;
  *c = s;
  return ok;
}

// The three steps both forms share: counts (with the read-in settings),
// allocation, sections. `room` says whether the rest of the file can hold
// sections of the counts read, so that a count is refused before memory is
// taken for it.
template <class CountRead, class Room, class SectionRead>
int ReadBlocks(EntityPassFailData* data, CountRead readCount, Room room, SectionRead readSection) {
  std::vector<EntityPassFailRecord*> records;
  records.reserve(static_cast<std::size_t>(APF_CountRecords(*data)));
  APF_ForEachRecord(data, [&](EntityPassFailRecord& r) { records.push_back(&r); });
  data->selectedCount = static_cast<std::int32_t>(records.size());
  std::int64_t sections = 0;
  std::int32_t order = 0;
  for (EntityPassFailRecord* r : records) {
    APF_FreeCrossSections(r);
    std::int32_t count = 0;
    const bool ok = readCount(&count);
    ReadInDefaults(r, order++);
    if (!ok || count < 0 || !room(sections + count)) {
      for (EntityPassFailRecord* done : records) done->crossSectionCount = 0;
      return kEbaBlockReadFailed;
    }
    r->crossSectionCount = count;
    sections += count;
  }
  if (const int status = APF_AllocateAllCrossSections(data); status != 0) return status;
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (EntityCrossSection& c : records[i]->crossSections) {
      if (readSection(&c)) continue;
      // No half-read record, and none after it, keeps cross sections.
      for (std::size_t j = i; j < records.size(); ++j) APF_FreeCrossSections(records[j]);
      return kEbaBlockReadFailed;
    }
  }
  return 0;
}

}  // namespace

bool EbaBytes::Take(std::size_t n, void* out) {
  if (failed_ || n > bytes_.size() - offset_) {
    failed_ = true;
    return false;
  }
  if (n > 0) std::memcpy(out, bytes_.data() + offset_, n);
  offset_ += n;
  return true;
}
bool EbaBytes::ReadInt32(std::int32_t* value) {
  std::uint32_t raw = 0;
  if (!Take(4, &raw)) return false;
  *value = static_cast<std::int32_t>(LittleEndian(raw));
  return true;
}
bool EbaBytes::ReadFloat32(float* value) {
  std::uint32_t raw = 0;
  if (!Take(4, &raw)) return false;
  *value = std::bit_cast<float>(LittleEndian(raw));
  return true;
}
bool EbaBytes::ReadText(std::int64_t n, std::string* out) {
  if (failed_ || n < 0 || static_cast<std::uint64_t>(n) > remaining()) {
    failed_ = true;
    return false;
  }
  out->assign(bytes_.substr(offset_, static_cast<std::size_t>(n)));
  offset_ += static_cast<std::size_t>(n);
  return true;
}

EbaLines::EbaLines(std::vector<std::string> lines) : lines_(std::move(lines)) {
  for (std::string& line : lines_)
    if (line.size() > kEbaLineRoom) line = CutText(line, kEbaLineRoom);
}
bool EbaLines::Next(std::string* line) {
  if (next_ >= lines_.size()) return false;
  *line = lines_[next_++];
  return true;
}
bool EbaLines::NextInt(std::int32_t* value) {
  std::string line;
  if (!Next(&line)) return false;
  *value = EbaParseInt(line);
  return true;
}
bool EbaLines::NextFloat(float* value) {
  std::string line;
  if (!Next(&line)) return false;
  *value = EbaParseFloat(line);
  return true;
}

std::int32_t EbaParseInt(std::string_view line) {
  // strtol stops at the first character that is not part of the number, as
  // the lines of older files were read; out-of-range values saturate.
  const std::string text(line);
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
float EbaParseFloat(std::string_view line) {
  // The program runs in the C locale (numbers are never localised).
  const std::string text(line);
  return std::strtof(text.c_str(), nullptr);
}

void EbaPutInt32(std::string* out, std::int32_t value) {
  const std::uint32_t raw = LittleEndian(static_cast<std::uint32_t>(value));
  out->append(reinterpret_cast<const char*>(&raw), 4);
}
void EbaPutFloat32(std::string* out, float value) {
  const std::uint32_t raw = LittleEndian(std::bit_cast<std::uint32_t>(value));
  out->append(reinterpret_cast<const char*>(&raw), 4);
}

int APF_WriteCrossSectionBlocks(const EntityPassFailData* data, std::string* out) {
  if (data == nullptr || out == nullptr) return kEbaNoData;
  // A record's count is that of the sections it contributes, so that the
  // counts always match the sections that follow.
  auto contributes = [](const EntityPassFailRecord& r) { return r.selected == 1 && r.crossSectionsValid == 1; };
  APF_ForEachRecord(data, [&](const EntityPassFailRecord& r) {
    EbaPutInt32(out, contributes(r) ? static_cast<std::int32_t>(r.crossSections.size()) : 0);
  });
  APF_ForEachRecord(data, [&](const EntityPassFailRecord& r) {
    if (!contributes(r)) return;
    for (const EntityCrossSection& c : r.crossSections) {
      for (float v : {c.nominalX, c.nominalY, c.angle}) EbaPutFloat32(out, v);
      EbaPutInt32(out, c.positiveBandValid);
      for (float v : {c.positiveBandEnd.x, c.positiveBandEnd.y, c.positiveBandVector.x, c.positiveBandVector.y,
                      c.positiveTolerance})
        EbaPutFloat32(out, v);
      EbaPutInt32(out, c.negativeBandValid);
      for (float v : {c.negativeBandEnd.x, c.negativeBandEnd.y, c.negativeBandVector.x, c.negativeBandVector.y,
                      c.negativeTolerance})
        EbaPutFloat32(out, v);
    }
  });
  return 0;
}

int APF_AllocateAllCrossSections(EntityPassFailData* data) {
  if (data == nullptr) return kEbaNoData;
  int status = 0;
  APF_ForEachRecord(data, [&status](EntityPassFailRecord& r) {
    if (status == 0) status = APF_AllocCrossSections(&r, r.crossSectionCount);
  });
  return status;
}

int APF_ReadCrossSectionBlocksBinary(plat::Window* owner, EntityPassFailData* data, EbaBytes& cursor) {
  if (data == nullptr) return kEbaNoData;
  const int status = ReadBlocks(
      data, [&](std::int32_t* n) { return cursor.ReadInt32(n); },
      [&](std::int64_t sections) {
        return sections <= static_cast<std::int64_t>(cursor.remaining()) / kEbaCrossSectionBytes;
      },
      [&](EntityCrossSection* c) {
        return ReadSection(
            c, [&](std::int32_t* v) { return cursor.ReadInt32(v); }, [&](float* v) { return cursor.ReadFloat32(v); });
      });
  if (status == kEbaBlockReadFailed) App_MessageBox(owner, kReadFault, "ERROR!", 0);
  return status;
}

int APF_ReadCrossSectionBlocksText(plat::Window* owner, EntityPassFailData* data, EbaLines& lines,
                                   const std::u16string& path) {
  if (data == nullptr) return kEbaNoData;
  const int status = ReadBlocks(
      data, [&](std::int32_t* n) { return lines.NextInt(n); },
      [&](std::int64_t sections) { return sections <= static_cast<std::int64_t>(lines.remaining()) / 15; },
      [&](EntityCrossSection* c) {
        return ReadSection(
            c, [&](std::int32_t* v) { return lines.NextInt(v); }, [&](float* v) { return lines.NextFloat(v); });
      });
  if (status == kEbaBlockReadFailed) {
    const std::u16string text = u"Error reading file " + path;
    App_MessageBoxW(owner, text.c_str(), u"ERROR!", 0);
  }
  return status;
}

}  // namespace app
