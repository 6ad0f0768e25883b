// The presetter's two settings files in the root folder: "qnZoZuza.qnps"
// with the presetter options (and four values the Check Toolset windows
// own) and "qnZoZuza.qnpmmi" with the list of CNC machines, the records
// behind them and their defaults.
//
// Files are UTF-8 with a byte-order mark and CR LF; the readers take a mark
// or none and either line end. A value is read from the position after its
// label, nothing past the line's end; a text is cut to 79 bytes (whole
// characters) and a machine count to 50. Writers go through the safe save,
// so a failed write leaves the old file whole. GUI thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

inline constexpr const char* kPresetterSettingsFile = "qnZoZuza.qnps";
inline constexpr const char* kPresetterMachineFile = "qnZoZuza.qnpmmi";
inline constexpr int kMaxMachines = 50;
// The bytes a text field holds (its buffer keeps one more for the end).
inline constexpr std::size_t kPresetterTextLimit = 79;

struct PresetterSettings {
  std::int32_t autoGenerateName = 1;
  std::string baseToolsetName = "TS";
  std::int32_t dateEditable = 0;
  std::int32_t timeEditable = 0;
  std::int32_t operatorEditable = 0;
};

// Stored in the options file, owned by the Get Tool Shape window and the
// material band; they keep these values until a file sets them.
struct PresetterOutsideValues {
  std::int32_t snapRadius = 25;  // pixels
  std::int32_t showMaterial = 1;
  std::int32_t materialDrawingMode = 0;
  std::array<std::uint8_t, 3> materialColor{211, 117, 6};  // red, green, blue
};

struct MachineRecord {
  std::string name;
  std::string manufacturer;
  std::string controller;
  float zOffset = 0;  // metres
  std::string additionalInfo;
};

struct PresetterMachineInfo {
  std::int32_t machineCount = 1;  // 0 to 50; only the first machineCount are saved
  std::int32_t currentMachineNumber = 1;  // the machine last shown, not saved
  std::array<MachineRecord, kMaxMachines> machines;
};

PresetterSettings& QNPS_Settings();
PresetterOutsideValues& QNPS_OutsideValues();
PresetterMachineInfo& QNPS_MachineInfo();

// Record k (1-50) as it starts: "Machine # k", "Breton", "Siemens", 0, "".
MachineRecord QNPS_DefaultMachine(int k);
// The options to their defaults; the outside values stay.
void QNPS_SetDefaultSettings();
// One machine and all 50 records to their defaults; the current machine
// number stays.
void QNPS_SetDefaultMachines();

// What the readers return.
enum PresetterFileStatus : int {
  kPresetterFileRead = 0,
  kPresetterNoFile = 1,  // no file to read; for the writers: it could not be written
  kPresetterLineMissing = 2,
  kPresetterNewerVersion = 3,
};

// The files in the root folder, with their messages to `owner`.
int QNPS_ReadSettings(plat::Window* owner);
int QNPS_WriteSettings(plat::Window* owner);
int QNPS_ReadMachineInfo(plat::Window* owner);
int QNPS_WriteMachineInfo(plat::Window* owner);

// The same on texts, without messages: the readers store into the records
// what they read (a newer file stores nothing); the writers give the whole
// file.
int QNPS_ParseSettingsText(std::string_view text);
int QNPS_ParseMachineInfoText(std::string_view text);
std::string QNPS_SettingsFileText();
std::string QNPS_MachineInfoFileText();

// A text as a field holds it: at most kPresetterTextLimit bytes, cut
// before a character that would not fit whole.
std::string QNPS_FieldText(std::string_view text);

}  // namespace app
