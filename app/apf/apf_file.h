// The ".APF" file beside a drawing: its control sections, their defaults for
// new sections, the CAD overlay's default auto-align mode and "hide all
// control sections". Text, one item a line, numbers in the C locale, written
// with CR LF through the safe save and read with either line end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/control_sections.h"
#include "platform/window.h"

namespace app {

// 1 when the whole file was read into new global sets, else 0 with a box; a
// failed read leaves empty sets or sets made for this file.
int APF_ReadApfFile(plat::Window* owner, const char16_t* path);
// 1 when written; 0 with a box and the old file untouched.
int APF_WriteApfFile(plat::Window* owner, const char16_t* path);
// The control-section file of the loaded drawing; empty while its path was
// not usable (a write then fails with "Cannot open file" and the drawing).
std::u16string APF_GetControlSectionFilePath();
// The drawing path the file path was asked for last.
std::u16string APF_GetControlSectionDrawingPath();

// ---- the text itself (apf_file.cpp), apart from files and boxes -------------
enum ApfParseOutcome : int {
  kApfParseOk = 0,
  kApfParseBadHeader,  // line 2 is not "CAD Auto Pass/Fail Data"
  kApfParseTooNew,     // written by a later version than ours
  kApfParseBadCount,   // the count line is not a number of 0 or more
  kApfParseNoMemory,   // the sections could not be allocated
  kApfParseMissing,    // a line or field is missing or unreadable
};
struct ApfParse {
  ApfParseOutcome outcome = kApfParseMissing;
  float version = 0;
  std::int32_t count = 0;
  // The placed sections as read, ends not yet computed; partly filled when
  // a section or set-wide line failed, null when the failure came first.
  std::unique_ptr<ControlSectionSet> set;
  std::optional<std::int32_t> autoAlignMode;    // the CAD overlay's default, when the file has it
  std::optional<std::int32_t> hideAllSections;  // when the file has it
};
ApfParse APF_ParseApfText(std::string_view text);
// The whole file in the current version, CR LF line ends.
std::string APF_ComposeApfText(const ControlSectionSet& sections, int autoAlignMode, int hideAllSections);
// The existing file at `path`, or one beside it whose name differs only in
// letter case ("a.apf" for "a.APF"); empty when there is none.
std::string APF_FindCompanionFile(const std::string& path);

}  // namespace app
