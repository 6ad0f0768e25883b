// The setup file's data-group block: the number of groups, one run of
// unlabelled lines per group and a closing empty line. The reader collects
// the runs into definitions and applies them all at once, so a block cut
// short leaves every data group as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "setupfiles/line_table.h"

namespace app {
namespace {

constexpr std::string_view kCountLabel = "DataPack - Number of data groups: ";

// The workbook, sheet and Excel file hold 1023 characters, a name
// kNameBytes bytes, a reason string and the COM prefix kSlotTextBytes.
constexpr std::size_t kWideUnits = 1023;

// The places of the definition's option values (the program file's order).
enum Option : std::size_t {
  kResetRowOnClear, kSyncRows, kSyncGroup, kRowCarryover, kCollectImages, kImageFromDisplay,
  kStatistics, kMapView, kGraphLimits, kReversal, kReasonStrings, kComOutput, kComPort, kComCrLf,
  kComTrailingComma, kIncludeLabels, kIncludeNominals, kKeepToolboxButton, kKeepIllumination,
  kKeepCoordinateSystem, kKeepOverlay,
};

using IntField = int& (*)(DataGroupDefinition&);
template <std::size_t I>
int& OptionAt(DataGroupDefinition& d) { return d.options[I]; }
template <std::size_t I>
int& ExcelAt(DataGroupDefinition& d) { return d.excelSetting[I]; }
template <int DataGroupDefinition::*M>
int& Member(DataGroupDefinition& d) { return d.*M; }

enum class Item : std::uint8_t {
  kName,      // narrow, the whole line, not trimmed
  kNumber,    // "%d", read from the first character
  kWide,      // UTF-16, the whole line
  kNumbered,  // UTF-16; files up to `from` hold a number n instead, giving `prefix` and n
  kEmpty,
  kReasons,   // the count k, then k lines
  kPrefix,    // narrow, cut and trimmed
  kEndUpTo,   // files up to `from` end the group's run here
};

struct RunItem {
  Item item;
  double from = 0;  // the line is in files above this version only (0: in every file)
  IntField number = nullptr;
  std::u16string DataGroupDefinition::*text = nullptr;
  const char16_t* prefix = nullptr;
};

// One group's run in file order, each line with the version that added it.
const RunItem kRun[] = {
    {.item = Item::kName},
    {.item = Item::kNumber, .number = &Member<&DataGroupDefinition::maximumValues>},
    {.item = Item::kNumber, .number = &Member<&DataGroupDefinition::kind>},
    {.item = Item::kEndUpTo, .from = 2.875},
    {.item = Item::kNumber, .number = &ExcelAt<0>},  // automatic DDE to Excel
    {.item = Item::kNumbered, .from = 3.145, .text = &DataGroupDefinition::workbook, .prefix = u"Book"},
    {.item = Item::kNumbered, .from = 10.425, .text = &DataGroupDefinition::sheet, .prefix = u"Sheet"},
    {.item = Item::kNumber, .number = &ExcelAt<1>},  // base row
    {.item = Item::kNumber, .number = &ExcelAt<2>},  // column
    {.item = Item::kWide, .from = 10.775, .text = &DataGroupDefinition::fileToOpen},
    {.item = Item::kNumber, .from = 8.065, .number = &OptionAt<kResetRowOnClear>},
    {.item = Item::kNumber, .from = 10.995, .number = &OptionAt<kSyncRows>},
    {.item = Item::kNumber, .from = 10.995, .number = &OptionAt<kSyncGroup>},
    {.item = Item::kNumber, .from = 10.995, .number = &OptionAt<kRowCarryover>},
    {.item = Item::kNumber, .from = 10.055, .number = &OptionAt<kIncludeLabels>},
    {.item = Item::kNumber, .from = 10.215, .number = &OptionAt<kIncludeNominals>},
    {.item = Item::kNumber, .number = &OptionAt<kCollectImages>},
    {.item = Item::kEndUpTo, .from = 3.315},
    {.item = Item::kNumber, .number = &OptionAt<kStatistics>},
    {.item = Item::kNumber, .from = 7.195, .number = &OptionAt<kMapView>},
    {.item = Item::kNumber, .from = 8.715, .number = &OptionAt<kGraphLimits>},
    {.item = Item::kNumber, .from = 7.915, .number = &OptionAt<kReversal>},
    {.item = Item::kNumber, .from = 9.115, .number = &OptionAt<kReasonStrings>},
    {.item = Item::kEmpty, .from = 9.115},
    {.item = Item::kReasons, .from = 9.135},
    {.item = Item::kEndUpTo, .from = 8.045},
    {.item = Item::kNumber, .number = &OptionAt<kComOutput>},
    {.item = Item::kNumber, .number = &OptionAt<kComPort>},
    {.item = Item::kPrefix},
    {.item = Item::kNumber, .number = &OptionAt<kComCrLf>},
    {.item = Item::kNumber, .from = 8.065, .number = &OptionAt<kComTrailingComma>},
    {.item = Item::kNumber, .from = 13.505, .number = &OptionAt<kImageFromDisplay>},
    {.item = Item::kEndUpTo, .from = 14.625},
    {.item = Item::kNumber, .number = &OptionAt<kKeepToolboxButton>},
    {.item = Item::kNumber, .number = &OptionAt<kKeepIllumination>},
    {.item = Item::kNumber, .number = &OptionAt<kKeepCoordinateSystem>},
    {.item = Item::kNumber, .number = &OptionAt<kKeepOverlay>},
};

// What a group holds where its file has no line: the first group follows
// the second's rows, every other the first's.
DataGroupDefinition DefaultDefinition(bool first) {
  DataGroupDefinition d;
  d.kind = 1;
  d.excelSetting = {0, 1, 1};
  d.workbook = u"Book1";
  d.sheet = u"Sheet1";
  d.options[kSyncGroup] = first ? 2 : 1;
  d.options[kGraphLimits] = 1;
  d.options[kComPort] = 1;
  d.options[kImageFromDisplay] = 1;
  return d;
}

void WriteGroup(SetupWriter& out, DataGroupDefinition& d) {
  for (const RunItem& item : kRun) {
    switch (item.item) {
      case Item::kName: out.Line(d.name); break;
      case Item::kNumber: out.Line(std::to_string(item.number(d))); break;
      case Item::kWide:
      case Item::kNumbered: out.WideLine(d.*item.text); break;
      case Item::kEmpty: out.Line(""); break;
      case Item::kReasons:
        out.Line(std::to_string(d.overrideReasons.size()));
        for (const std::string& reason : d.overrideReasons) out.Line(reason);
        break;
      case Item::kPrefix: out.Line(d.comPrefix); break;
      case Item::kEndUpTo: break;
    }
  }
}

void WriteBlock(SetupWriter& out) {
  std::vector<DataGroupDefinition> groups = DataPack_GetDataGroupDefinitions();
  out.Line(std::string(kCountLabel) + " " + std::to_string(groups.size()));
  for (DataGroupDefinition& d : groups) WriteGroup(out, d);
  out.Line("");
}

// False when the file ends inside the run.
bool ReadGroup(SetupReader& in, DataGroupDefinition& d) {
  const double version = in.Context().version;
  std::string line;
  for (const RunItem& item : kRun) {
    const bool inFile = item.from == 0 || version > item.from;
    if (item.item == Item::kEndUpTo) {
      if (!inFile) return true;
      continue;
    }
    if (!inFile && item.item != Item::kNumbered) continue;
    if (!in.Next(&line)) return false;
    switch (item.item) {
      case Item::kName: d.name = SetupFile_CutUtf8(line, kNameBytes); break;
      case Item::kNumber: item.number(d) = static_cast<int>(SetupFile_ParseInt(line)); break;
      case Item::kWide: d.*item.text = CutText(Utf8ToUtf16(line), kWideUnits); break;
      case Item::kNumbered:
        d.*item.text = inFile ? CutText(Utf8ToUtf16(line), kWideUnits)
                              : item.prefix + Utf8ToUtf16(std::to_string(SetupFile_ParseInt(line)));
        break;
      case Item::kEmpty: break;
      case Item::kReasons: {
        // Entries are added only as their lines are read, so a count far
        // beyond the file ends at its last line.
        const long long count = SetupFile_ParseInt(line);
        for (long long i = 0; i < count; ++i) {
          if (!in.Next(&line)) return false;
          d.overrideReasons.push_back(SetupFile_Trim(SetupFile_CutUtf8(line, kSlotTextBytes)));
        }
        break;
      }
      case Item::kPrefix: d.comPrefix = SetupFile_Trim(SetupFile_CutUtf8(line, kSlotTextBytes)); break;
      case Item::kEndUpTo: break;
    }
  }
  return true;
}

bool ReadBlock(SetupReader& in) {
  std::string line;
  if (!in.Next(&line)) return false;
  const std::string_view value =
      line.size() > kCountLabel.size() ? std::string_view(line).substr(kCountLabel.size()) : std::string_view();
  const long long count = SetupFile_ParseInt(value);
  // Definitions are made one run at a time, so a huge count in a short
  // file allocates no more than the file's lines hold.
  std::vector<DataGroupDefinition> groups;
  for (long long i = 0; i < count; ++i) {
    groups.push_back(DefaultDefinition(i == 0));
    if (!ReadGroup(in, groups.back())) return false;  // dropped: the groups stay as they were
  }
  plat::Window* owner = in.Context().owner;
  DataPack_ApplyDataGroupDefinitions(owner, groups);
  DataPack_ReadDefaultCarryoverFile(owner);
  return in.Next(&line);
}

}  // namespace

SetupLines SetupLines_DataGroups() { return {SetupBlock(WriteBlock, ReadBlock)}; }

}  // namespace app
