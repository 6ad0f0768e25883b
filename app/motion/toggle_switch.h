// The toggle-switch panel: spring-return switches wired to digital inputs,
// for every stage axis one that jogs it with direction flag 1 and the next
// that jogs it with direction flag 0, and one further input that pauses and
// resumes the running program. A switch is active while its input reads
// level 0. The wiring lives in "qnZoZuza.tsc" in the root folder, asked for
// at start-up when the file is missing; the panel is polled every 100 ms by
// timer 5513 of the main window.
//
// GUI thread only: the configuration is read and written at start-up, and
// the poll is a timer procedure of the main window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "stagestate/stage_model.h"
#include "platform/window.h"

namespace app {

struct ToggleSwitchConfig {
  int32_t present = 0;
  std::array<int32_t, kMaxAxes> positiveChannel{};  // jogs with direction flag 1
  std::array<int32_t, kMaxAxes> negativeChannel{};  // jogs with direction flag 0
  int32_t pauseResumeOn = 0;
  int32_t pauseResumeChannel = 0;
  int32_t baseChannel = 0;  // the dialog's first input of the panel; not saved
};

// Per-axis switch states.
inline constexpr int kToggleSwitchIdle = 0;
inline constexpr int kToggleSwitchJogDirection1 = 1;
inline constexpr int kToggleSwitchJogDirection0 = 2;

inline constexpr std::uintptr_t kToggleSwitchTimerId = 5513;
inline constexpr unsigned kToggleSwitchPeriodMs = 100;

// The toolbox's reason for a pause or resume asked by the panel.
inline constexpr int kPauseReasonToggleSwitch = 5;

ToggleSwitchConfig& ToggleSwitch_Config();
int ToggleSwitch_GetState(int axis);

// Start-up: 1 at once without stage hardware or when the file reads;
// otherwise the dialog asks (after "The toggle switch configuration file
// <path> cannot be used: <reason>." for a file that is there), Cancel gives
// 0 (the start-up ends) and leaves the file alone, OK writes the file and
// gives 1.
int ToggleSwitch_Configure(plat::Instance instance, plat::Window* mainWindow);
// 1 when "qnZoZuza.tsc" was read as far as its content asks; 0 when it is
// missing or short, and the configuration then stays as it was.
int ToggleSwitch_ReadConfig();
// Writes every line; a file that cannot be written is left alone silently.
void ToggleSwitch_WriteConfig();
// The poll timer, set and killed only while stage hardware and the panel
// are present.
void ToggleSwitch_StartPolling();
void ToggleSwitch_StopPolling();
// The consecutive wiring from input 0 (axis i on 2i and 2i + 1) and every
// switch idle; the stage model's start-up defaults call it.
void ToggleSwitch_SetDefaults();
// The timer procedure (id 5513 only).
void ToggleSwitch_Poll(plat::Window* window, unsigned message, std::uintptr_t id, std::uint32_t time);

// "Motion Control: Toggle Switch Controller": 1 for OK (the wiring from the
// base channel assigned when the panel is present), 0 for Cancel.
int ToggleSwitch_ShowConfigDialog(plat::Instance instance, plat::Window* owner);
void ToggleSwitch_RegisterDialogTemplates();

// The file's text for `axisCount` axes (0-20), parsed into `config` (fields
// the file does not reach keep their values; nothing is changed unless it
// reads, and `error` then says why) and written from it.
int ToggleSwitch_ParseConfig(std::string_view text, int axisCount, ToggleSwitchConfig* config,
                             std::string* error = nullptr);
std::string ToggleSwitch_ConfigText(const ToggleSwitchConfig& config, int axisCount);
std::string ToggleSwitch_ConfigPath();

}  // namespace app
