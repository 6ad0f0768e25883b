// Computer-controlled illumination: the settings file, the intensities and
// their write to the light sources.
#include "io/illumination.h"

#include <mutex>

#include "acquisition/acquisition.h"
#include "buttons/buttons.h"
#include "carryover/carryover.h"
#include "common/menu_state.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "io/analog_input.h"
#include "io/ids.h"
#include "io/settings_file.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Reads and encodes the settings, holds the configuration, intensities and window flags in one
// state, and drives the lights. CCI_InitializeFrom must run first, as it installs the
// configuration that the other functions go by and sets every intensity to 0. After that, storing
// and sending are separate steps: CCI_SetIntensity changes memory alone, and CCI_ApplyIntensities
// sends the stored values to the outputs. Functions hold the lock just long enough to copy values
// in or out, and call hardware, dialogs and callbacks after releasing it.
constexpr int kChannelLimit = 15;

// The lock is not recursive, so code that holds it must not call a CCI_ function that takes it
// again.
struct IlluminationState {
  std::mutex lock;
  IlluminationConfig config;
  std::array<float, kLightSourceCount> intensities{};
  int locked = 0;
  int sliderMode = 0;
  CciChannelWriter writer;
  int (*toolCheck)() = nullptr;
};

// Built on first use, so a registration that runs before CCI_Initialize already finds a state to
// write into.
IlluminationState& S() {
  static IlluminationState state;
  return state;
}

// The negated test matters: written as value <= 0, it would let a NaN through to the next line,
// which would return 1, full brightness.
float Clamped(float value) {
  if (!(value > 0.0f)) return 0.0f;  // also a value that is no number
  return value < 1.0f ? value : 1.0f;
}

}  // namespace

void CCI_RegisterCarryoverWindow() {
  Carryover_RegisterWindow(kCarryIllumination,
                           {&CCI_GetWindow, [](plat::Window* main) { CCI_ToggleWindow(App_Instance(), main); },
                            [] { return IlluminationConfigured() == 1; }});
}

bool CCI_IsControllerType(int type) {
  return type == kCciIsaDac || type == kCciPci1720 || type == kCciMultiFunctionBoard || type == kCciUsb1208LS ||
         type == kCciUsb1208FSPlus;
}

// Resets *config first and fills it as it goes, so after false it may hold part of a file and must
// be discarded.
bool CCI_ParseFile(std::string_view text, IlluminationConfig* config, std::string* error) {
  *config = IlluminationConfig{};
  std::vector<std::string> body;
  // The limit of 27 lines is the three leading ones plus a channel and a polarity for each of 12
  // sources.
  if (!IoSettings_Split(text, 0, 3 + 2 * kLightSourceCount, &body, &config->version, error)) return false;
  if (body.empty() || !IoSettings_ReadInt(body[0], 0, 1, &config->configured)) {
    *error = "the configured flag is not 0 or 1";
    return false;
  }
  // With "0" the other fields keep their defaults and further lines are not looked at.
  if (config->configured == 0) return true;
  // Types 3 and 4 pass the range of 0 to 6, so the second check is what rejects them. The size
  // test also covers body[2], read below.
  if (body.size() < 3 || !IoSettings_ReadInt(body[1], 0, 6, &config->type) || !CCI_IsControllerType(config->type)) {
    *error = "the controller type is not 0, 1, 2, 5 or 6";
    return false;
  }
  if (!IoSettings_ReadInt(body[2], 1, kLightSourceCount, &config->sources)) {
    *error = "the number of light sources is not 1 to 12";
    return false;
  }
  for (int s = 0; s < config->sources; ++s) {
    const size_t line = 3 + 2 * static_cast<size_t>(s);
    const std::string where = " of light source " + std::to_string(s + 1);
    if (line + 1 >= body.size()) {
      *error = "the file ends before the channel and polarity" + where;
      return false;
    }
    if (!IoSettings_ReadInt(body[line], 0, kChannelLimit, &config->channels[static_cast<size_t>(s)])) {
      *error = "the channel" + where + " is not 0 to 15";
      return false;
    }
    if (!IoSettings_ReadInt(body[line + 1], 0, 1, &config->inverted[static_cast<size_t>(s)])) {
      *error = "the polarity" + where + " is not 0 or 1";
      return false;
    }
  }
  return true;
}

// Gives the lines after the header. Two PCI-1720 sources on channels 0 and 3, the second inverted,
// give 1, 1, 2, 0, 0, 3, 1. Channels above the source count are not written, so they read back as
// 0.
std::string CCI_EncodeFile(const IlluminationConfig& config) {
  if (config.configured != 1) return "0\r\n";
  std::string body = plat::FormatC("1\r\n%d\r\n%d\r\n", config.type, config.sources);
  for (int s = 0; s < config.sources && s < kLightSourceCount; ++s)
    body += plat::FormatC("%d\r\n%d\r\n", config.channels[static_cast<size_t>(s)], config.inverted[static_cast<size_t>(s)]);
  return body;
}

int CCI_Initialize(plat::Window*, plat::Instance) {
  return CCI_InitializeFrom(IoSettings_Path(kIlluminationFile));
}

int CCI_InitializeFrom(const std::string& path) {
  IlluminationConfig config;
  const IoSettingsStart start =
      IoSettings_ReadOrAsk(App_MainWindow(), path, &config, &CCI_ParseFile, &CCI_EncodeFile, &CCI_ShowConfigDialog,
                           {.newer = "illumination settings file", .newerCaption = "Invalid File"});
  if (start == IoSettingsStart::kCancelled) return 0;
  // A failed read may have left some fields set; the reset makes sure that none counts as
  // configured.
  if (start == IoSettingsStart::kFailed) config = IlluminationConfig{};
  {
    std::lock_guard guard(S().lock);
    S().config = config;
    S().intensities.fill(0.0f);
  }
  return 1;
}

void CCI_Shutdown(plat::Window*, plat::Instance) {
  // The test is needed because the toggle would open a closed window.
  if (CCI_IsWindowOpen()) CCI_ToggleWindow(App_Instance(), App_MainWindow());
  if (IlluminationConfigured() != 1) return;
  // Zero is an intensity, not an output level: for an inverted source the write below sends 1.
  for (int s = 0; s < kLightSourceCount; ++s) CCI_SetIntensity(s, 0.0f);
  CCI_ApplyIntensities(App_MainWindow(), 0);
}

// Goes by the loaded configuration, so it has to run after CCI_Initialize. It only disables and
// never enables again.
void CCI_InitializeMenu() {
  if (IlluminationConfigured() == 1) return;
  App_EnableMenuCommand(kCmdIllumination, false);
  App_DisableIlluminationButton();
}

int IlluminationConfigured() {
  std::lock_guard guard(S().lock);
  return S().config.configured == 1 ? 1 : 0;
}

IlluminationConfig CCI_GetConfig() {
  std::lock_guard guard(S().lock);
  return S().config;
}

void CCI_GetIntensities(float intensities[12]) {
  std::lock_guard guard(S().lock);
  for (int i = 0; i < kLightSourceCount; ++i) intensities[i] = S().intensities[static_cast<size_t>(i)];
}

void CCI_SetIntensity(int source, float intensity) {
  if (source < 0 || source >= kLightSourceCount) return;
  std::lock_guard guard(S().lock);
  S().intensities[static_cast<size_t>(source)] = Clamped(intensity);
}

int CCI_IsLocked() {
  std::lock_guard guard(S().lock);
  return S().locked;
}

void CCI_SetLocked(int locked) {
  std::lock_guard guard(S().lock);
  S().locked = locked ? 1 : 0;
}

int CCI_GetSliderMode() {
  std::lock_guard guard(S().lock);
  return S().sliderMode;
}

void CCI_SetSliderMode(int mode) {
  std::lock_guard guard(S().lock);
  S().sliderMode = mode == 1 ? 1 : 0;
}

float CCI_SliderStepPercent() { return CCI_GetSliderMode() == 1 ? 1.0f : 0.1f; }

int CCI_ApplyIntensities(plat::Window* owner, int restartLiveVideo) {
  IlluminationConfig config;
  std::array<float, kLightSourceCount> values{};
  CciChannelWriter writer;
  {
    std::lock_guard guard(S().lock);
    config = S().config;
    values = S().intensities;
    writer = S().writer;
  }
  // Having no hardware counts as success, so callers need not test for it first.
  if (config.configured != 1) return 1;
  // Asked for by the window's own changes: the grab pauses while the lights
  // change and resumes with them set.
  const bool live = restartLiveVideo == 1 && Acquisition_IsLiveVideoOn() == 1;
  if (live) Acquisition_StopLiveVideo();
  int result = 1;
  for (int s = 0; s < config.sources && s < kLightSourceCount; ++s) {
    const size_t i = static_cast<size_t>(s);
    // An inverted source at intensity 0.25 is sent 0.75.
    const float value = config.inverted[i] == 1 ? 1.0f - values[i] : values[i];
    const int written = writer ? writer(owner, config.channels[i], value)
                               : AnalogOutput_SetChannelValue(owner, config.channels[i], value);
    if (written != 1) {
      result = 0;
      // Sources before the failing one already have their new value; those after it keep their old
      // output. Leaving the loop rather than the function lets live video start again below.
      break;
    }
  }
  if (live) Acquisition_StartLiveVideo();
  return result;
}

void CCI_SetToolCheckQuery(int (*inProgress)()) {
  App_NoteRegistration("CCI_SetToolCheckQuery", inProgress != nullptr);
  std::lock_guard guard(S().lock);
  S().toolCheck = inProgress;
}

int CCI_IsToolCheckInProgress() {
  int (*query)() = nullptr;
  {
    std::lock_guard guard(S().lock);
    query = S().toolCheck;
  }
  // Called with the lock released, so the query may itself use the functions here.
  return query && query() == 1 ? 1 : 0;
}

void CCI_SetChannelWriterForTest(CciChannelWriter writer) {
  std::lock_guard guard(S().lock);
  S().writer = std::move(writer);
}

}  // namespace app
