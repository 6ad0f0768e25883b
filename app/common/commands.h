// Menu commands: each subsystem declares the rows of the commands it owns
// in its own commands.cpp, and the main window's dispatcher runs a command
// through the first row whose range holds its id.
//
// A row lists its guards in the order they are checked; the first that
// refuses ends the command (most say why in a box). The frame evaluates
// them, since the facts behind some (auto-focus, permissions, passwords)
// belong to subsystems above this layer.
#pragma once

#include <functional>
#include <vector>

#include "platform/window.h"

namespace app {

struct Guard {
  enum Kind {
    kLiveVideoOff,            // refused while live video runs
    kProgramStoppedOrPaused,  // refused while a program runs
    kProgramStopped,          // refused while a program runs or is paused
    kNotAutoFocusing,         // refused while the stage auto-focuses
    kOperatorModeOff,         // refused with a warning while operator mode is on
    kOperatorPermits,         // silently refused in operator mode unless the command is permitted
    kPassword,                // the security manager's password of `protectionClass`
    kStopsLiveVideo,          // never refuses: stops live video first
    kCustom,                  // `test` says whether the command goes on
  };
  Kind kind;
  int protectionClass = 0;
  const char* text = nullptr;  // the refusal's text where the kind has its own
  std::function<bool()> test;

  // The same guard refusing with another text.
  Guard Saying(const char* refusal) const {
    Guard g = *this;
    g.text = refusal;
    return g;
  }
};

inline const Guard LiveVideoOff{Guard::kLiveVideoOff, 0, nullptr, {}};
inline const Guard ProgramStoppedOrPaused{Guard::kProgramStoppedOrPaused, 0, nullptr, {}};
inline const Guard ProgramStopped{Guard::kProgramStopped, 0, nullptr, {}};
inline const Guard NotAutoFocusing{Guard::kNotAutoFocusing, 0, nullptr, {}};
inline const Guard OperatorModeOff{Guard::kOperatorModeOff, 0, nullptr, {}};
inline const Guard OperatorPermits{Guard::kOperatorPermits, 0, nullptr, {}};
inline const Guard StopsLiveVideo{Guard::kStopsLiveVideo, 0, nullptr, {}};
inline Guard Password(int protectionClass) { return {Guard::kPassword, protectionClass, nullptr, {}}; }
// Goes on only when `test` is true (it may show its own message).
inline Guard Only(std::function<bool()> test) { return {Guard::kCustom, 0, nullptr, std::move(test)}; }
// Refuses with `text` as an "ERROR!" box when `when` is true.
Guard RefuseWhen(std::function<bool()> when, const char* text);

inline constexpr const char* kStopTheProgramFirst =
    "You must first stop the program to be\nable to carry out this operation.";

struct CommandRow {
  unsigned first, last;  // the ids it answers, inclusive
  std::vector<Guard> guards;
  std::function<void(plat::Window* mainWindow, unsigned id)> action;
};

// Adds a subsystem's rows; each folder's registration function calls it
// (from the folder's commands.cpp). A row whose range (`first` and `last`)
// is already held replaces the held row where it stands, so registering
// again adds nothing. Rows of different subsystems never overlap
// (tests/app/structure), so the order of registration decides nothing.
void App_RegisterCommandRows(std::vector<CommandRow> rows);

// A step a subsystem runs before another subsystem's command, after its
// guards passed: how a subsystem higher up reacts to a command of one below
// it that must not know it (the units dialog first closes the CAD
// cross-section windows, which show values in the old units). The same step
// registered again for the same command is kept once.
void App_RegisterCommandPrelude(unsigned id, void (*step)());

// Every row of every subsystem.
const std::vector<CommandRow>& App_CommandRows();
// The row answering `id`, or null.
const CommandRow* App_FindCommandRow(unsigned id);
// Runs the preludes registered for `id`, in the order they were added.
void App_RunCommandPreludes(unsigned id);

}  // namespace app
