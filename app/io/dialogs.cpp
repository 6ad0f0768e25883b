// The dialogs of hardware I/O: the device files' dialogs, the two digital
// test dialogs and the analog read dialog; templates beside their
// procedures.
#include <algorithm>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "io/device_dialogs.h"
#include "io/ids.h"
#include "io/settings_file.h"
#include "io/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {

namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Builds the templates and runs the modal dialogs that edit device settings, watch inputs, switch
// outputs and read an analog channel. The settings dialogs go through Edit, which keeps the
// caller's record in gEditing while the dialog runs. Their procedures fill the controls from it at
// init, write back only when OK passes the checks, and then end with 1. The other dialogs have no
// record and call the device functions directly. Templates must be registered before a dialog is
// shown. A procedure returns 1 for a message it handled and 0 for one it did not.
constexpr const char* kDioTypeNames[] = {"None", "PCI-DIO24", "Two PCI-DIO24", "PCI-DDA08/12", "USB-1208LS",
                                         "USB-ERB08"};
constexpr const char* kAiBoardNames[] = {"None", "PCI-DAS08", "USB-1208LS"};

// Each dialog edits the record its caller passed, through this pointer.
void* gEditing = nullptr;

// Names are added in the order of the stored values, so the selected position is the value itself:
// 1 in the device list is PCI-DIO24. The order of the name arrays must therefore not change, and
// the combo box must not sort.
void FillCombo(Window* d, int id, std::initializer_list<const char*> names, int selected) {
  for (const char* n : names) plat::SendDlgItemMessage(d, id, plat::kCbAddString, 0, reinterpret_cast<LParam>(n));
  plat::SendDlgItemMessage(d, id, plat::kCbSetCurSel, static_cast<WParam>(selected), 0);
}
// As in Win32, gives -1 when nothing is selected. The callers raise that to 0, the None entry.
int ComboSelection(Window* d, int id) { return static_cast<int>(plat::SendDlgItemMessage(d, id, plat::kCbGetCurSel, 0, 0)); }
void Refuse(Window* d, const char* text) { App_MessageBox(d, text, "ERROR!", 0); }

// Channel 5 gives "Channel 5" without a name and "5 Door" with the name Door.
std::string ChannelLabel(int channel, const std::string& name) {
  return name.empty() ? plat::FormatC("Channel %d", channel) : plat::FormatC("%d %s", channel, name.c_str());
}

// ---- the device files' dialogs ---------------------------------------------------

std::intptr_t HardwareProc(Window* d, unsigned message, WParam wParam, LParam) {
  // Edit sets the pointer before it creates the dialog, so it is already valid for the init
  // message.
  auto* c = static_cast<DigitalIOConfig*>(gEditing);
  if (message == plat::kWmInitDialog) {
    FillCombo(d, kDioType,
              {kDioTypeNames[0], kDioTypeNames[1], kDioTypeNames[2], kDioTypeNames[3], kDioTypeNames[4],
               kDioTypeNames[5]},
              c->type);
    plat::SetDlgItemText(d, kDioBoard, std::to_string(c->board));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk) {
    int board = 0;
    // The number is read into a local, and a refusal returns with the dialog still open and the
    // record unchanged.
    if (!IoSettings_ReadInt(plat::GetDlgItemText(d, kDioBoard), 0, 14, &board)) {
      Refuse(d, "The board number must be 0 to 14.");
      return 1;
    }
    c->type = std::max(0, ComboSelection(d, kDioType));
    c->board = board;
  }
  // OK arrives here only after its checks have passed. Cancel skips the block above and ends with
  // 0, leaving the record as it was.
  if (id == plat::kIdOk || id == plat::kIdCancel) plat::EndDialog(d, id == plat::kIdOk ? 1 : 0);
  return 1;
}

std::intptr_t MultiFunctionProc(Window* d, unsigned message, WParam wParam, LParam) {
  auto* c = static_cast<MultiFunctionBoardConfig*>(gEditing);
  if (message == plat::kWmInitDialog) {
    plat::CheckDlgButton(d, kMfbPresent, c->present ? 1 : 0);
    plat::SetDlgItemText(d, kMfbBoard, std::to_string(c->board));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk) {
    int board = 0;
    // The board number must be valid even when the box for the board's presence is not ticked.
    if (!IoSettings_ReadInt(plat::GetDlgItemText(d, kMfbBoard), 0, 15, &board)) {
      Refuse(d, "The board number must be 0 to 15.");
      return 1;
    }
    // Both fields are stored together after the check, so the record never holds a new flag with
    // an old number.
    c->present = plat::IsDlgButtonChecked(d, kMfbPresent) ? 1 : 0;
    c->board = board;
  }
  if (id == plat::kIdOk || id == plat::kIdCancel) plat::EndDialog(d, id == plat::kIdOk ? 1 : 0);
  return 1;
}

std::intptr_t AnalogConfigProc(Window* d, unsigned message, WParam wParam, LParam) {
  auto* c = static_cast<AnalogInputConfig*>(gEditing);
  if (message == plat::kWmInitDialog) {
    FillCombo(d, kAiBoard, {kAiBoardNames[0], kAiBoardNames[1], kAiBoardNames[2]}, c->board);
    plat::SetDlgItemText(d, kAiNumber, std::to_string(c->number));
    plat::CheckDlgButton(d, kAiConvert, c->convert ? 1 : 0);
    plat::SetDlgItemText(d, kAiBits, std::to_string(c->bits));
    // The limits are shown with three decimals and OK reads the text back, so 4.9996 appears as
    // 5.000 and is stored as 5 if the user leaves it alone.
    plat::SetDlgItemText(d, kAiLow, plat::FormatC("%.3f", c->lowVolts));
    plat::SetDlgItemText(d, kAiHigh, plat::FormatC("%.3f", c->highVolts));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk) {
    AnalogInputConfig v;
    std::string error;
    // The controls become a plain list of texts, so the parser does the checking and this dialog
    // keeps no ranges of its own. The list carries no names, so its order alone tells which value
    // is which.
    const std::vector<std::string> values = {std::to_string(std::max(0, ComboSelection(d, kAiBoard))),
                                             plat::GetDlgItemText(d, kAiNumber),
                                             plat::IsDlgButtonChecked(d, kAiConvert) ? "1" : "0",
                                             plat::GetDlgItemText(d, kAiBits),
                                             plat::GetDlgItemText(d, kAiLow),
                                             plat::GetDlgItemText(d, kAiHigh)};
    // The parser fills a separate record, which is copied to the caller's only on success. Its
    // error text becomes the reason in the message, and the dialog stays open for a correction.
    if (!AnalogInput_ParseConfig(values, &v, &error)) {
      Refuse(d, ("The analog input settings cannot be used: " + error + ".").c_str());
      return 1;
    }
    *c = v;
  }
  if (id == plat::kIdOk || id == plat::kIdCancel) plat::EndDialog(d, id == plat::kIdOk ? 1 : 0);
  return 1;
}

// ---- the test dialogs -----------------------------------------------------------

constexpr std::uintptr_t kRefreshTimer = 1;
// At 200 ms the input levels are refreshed about five times a second.
constexpr int kRefreshMs = 200;

// Shows the channels first..last with their names; hides the others.
void ShowChannels(Window* d, int first, int last) {
  const auto names = DigitalIOChannelNames();
  for (int ch = 0; ch < kDigitalChannels; ++ch) {
    // Both ends are included. A last channel of -1 makes this false for every channel, which hides
    // the whole grid.
    const bool shown = ch >= first && ch <= last;
    // A channel owns two controls, a label and a value, each at its base id plus the channel
    // number. They are shown or hidden together.
    for (int id : {kDioNameBase + ch, kDioValueBase + ch})
      if (Window* w = plat::GetDlgItem(d, id)) plat::ShowWindow(w, shown ? plat::kSwShow : plat::kSwHide);
    // Labels are set each time the dialog opens, so changed channel names appear without
    // registering the template again.
    if (shown) plat::SetDlgItemText(d, kDioNameBase + ch, ChannelLabel(ch, names[static_cast<size_t>(ch)]));
  }
}

void ShowInputLevels(Window* d) {
  // The last channel is included. Only the value controls are rewritten, so the timer can call
  // this repeatedly without touching the labels.
  for (int ch = DigitalIO_GetFirstInputChannel(); ch <= DigitalIO_GetLastInputChannel(); ++ch)
    plat::SetDlgItemText(d, kDioValueBase + ch, DigitalIO_IsInputAtLevel(ch, 1) ? "1" : "0");
}

std::intptr_t TestInputsProc(Window* d, unsigned message, WParam wParam, LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      // Without inputs the last channel is passed as -1, so no row shows, whatever the first
      // channel is.
      ShowChannels(d, DigitalIO_GetFirstInputChannel(), DigitalIO_HasInputs() ? DigitalIO_GetLastInputChannel() : -1);
      // Fills the levels at once, so the dialog does not show the template's zeros until the first
      // timer tick.
      ShowInputLevels(d);
      plat::SetTimer(d, kRefreshTimer, kRefreshMs, nullptr);
      return 1;
    case plat::kWmTimer:
      ShowInputLevels(d);
      return 1;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) != plat::kIdOk && plat::LoWord(wParam) != plat::kIdCancel) return 0;
      // The timer is stopped before the dialog ends, so no further refresh is started for a window
      // that is going away.
      plat::KillTimer(d, kRefreshTimer);
      plat::EndDialog(d, 0);
      return 1;
    default: return 0;
  }
}

// Ticking a channel writes it high, clearing it low; a reserved channel is
// refused and its box put back.
std::intptr_t SetOutputsProc(Window* d, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    // Only the configured output range is shown. The reserved channels in it stay visible and are
    // refused when clicked.
    ShowChannels(d, DigitalIO_GetFirstOutputChannel(), DigitalIO_GetLastOutputChannel());
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk || id == plat::kIdCancel) {
    plat::EndDialog(d, 0);
    return 1;
  }
  // A box's id is the base plus its channel, so subtracting gives the channel. The test below
  // drops commands from controls outside that range before the number is used.
  const int ch = id - kDioValueBase;
  if (ch < 0 || ch >= kDigitalChannels) return 0;
  // The box has already changed when the command arrives, so its state is the level the user
  // wants.
  const int level = plat::IsDlgButtonChecked(d, id) ? 1 : 0;
  // Must come before the output is written, so that a click cannot drive a reserved channel.
  if (DigitalIO_IsChannelReserved(ch)) {
    DigitalIO_RefuseReservedChannel(ch);
    // Puts back the opposite of the new state: a box just ticked has level 1 and is cleared again.
    // Setting a check mark from code sends no click command, so this does not call the procedure
    // again.
    plat::CheckDlgButton(d, id, level ? 0 : 1);
    return 1;
  }
  DigitalIO_SetOutput(ch, level);
  return 1;
}

std::intptr_t ReadAnalogProc(Window* d, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    // Starts with a channel that passes the range check, so Read can be pressed straight away.
    plat::SetDlgItemText(d, kAiReadChannel, "0");
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kAiRead: {
      int channel = 0, raw = 0;
      // Accepts 0 to 47. Other text is refused before any board is asked, and the last result
      // stays on screen.
      if (!IoSettings_ReadInt(plat::GetDlgItemText(d, kAiReadChannel), 0, 47, &channel)) {
        Refuse(d, "The channel must be 0 to 47.");
        return 1;
      }
      // A failed read replaces both results with dashes, so values from an earlier read are not
      // taken for this one.
      if (!AnalogInput_ReadChannel(channel, &raw)) {
        plat::SetDlgItemText(d, kAiRaw, "- - -");
        plat::SetDlgItemText(d, kAiVolts, "- - -");
        return 1;
      }
      float volts = 0;
      // The conversion works on the raw value just read, so the two fields shown belong to the
      // same sample.
      AnalogInput_ToVoltage(raw, &volts);
      plat::SetDlgItemText(d, kAiRaw, std::to_string(raw));
      plat::SetDlgItemText(d, kAiVolts, plat::FormatC("%.3f V", volts));
      return 1;
    }
    case plat::kIdOk:
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

// 48 channels in three columns of 16.
std::vector<plat::DialogItem> ChannelGrid(bool outputs) {
  using namespace plat;
  std::vector<DialogItem> items;
  for (int ch = 0; ch < kDigitalChannels; ++ch) {
    // Channel 20 is in column 1, row 4, at x = 137 and y = 55. The last channel, 47, is at x = 267
    // and y = 187, which leaves room for the button at 202.
    const int x = 7 + (ch / 16) * 130, y = 7 + (ch % 16) * 12;
    // Outputs have a check box before the label and inputs have a bordered level after it. Both
    // layouts use the same label and value ids, so ShowChannels serves either dialog.
    if (outputs) {
      items.push_back(CheckBox(kDioValueBase + ch, "", x, y, 12, 10));
      // The label here is a placeholder with the channel number. The real name is filled in when
      // the dialog opens.
      items.push_back(LeftText(kDioNameBase + ch, ChannelLabel(ch, ""), x + 14, y + 1, 110, 9));
    } else {
      items.push_back(LeftText(kDioNameBase + ch, ChannelLabel(ch, ""), x, y + 1, 100, 9));
      items.push_back(CenterText(kDioValueBase + ch, "0", x + 104, y + 1, 16, 9, kWsBorder));
    }
  }
  // Close uses the OK id, and the procedures treat OK and Cancel alike, so both the button and the
  // Escape key end the dialog.
  items.push_back(DefaultButton(kIdOk, "Close", 335, 202, 55, 14));
  return items;
}

}  // namespace

void Io_RegisterDialogTemplates() {
  using namespace plat;
  // Ids tie these controls to HardwareProc. Labels that no code addresses have the id -1, and the
  // fields are empty because the init message fills them.
  RegisterDialogTemplate(kDigitalIOHardwareDialog,
                         ModalDialogTemplate("Digital I/O Hardware", 200, 80,
                                             {LeftText(-1, "Digital I/O device:", 7, 9, 70, 9),
                                              ComboBox(kDioType, 80, 7, 110, 80),
                                              LeftText(-1, "Board number:", 7, 28, 70, 9),
                                              EditBox(kDioBoard, "", 80, 26, 30, 12),
                                              DefaultButton(kIdOk, "OK", 80, 58, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 140, 58, 50, 14)}));
  // The board field is always enabled, which fits the procedure's check of the number whether or
  // not the box is ticked.
  RegisterDialogTemplate(kMultiFunctionBoardDialog,
                         ModalDialogTemplate("Multi-Function Board", 200, 80,
                                             {CheckBox(kMfbPresent, "Multi-function board present", 7, 8, 150, 10),
                                              LeftText(-1, "Board number:", 7, 28, 70, 9),
                                              EditBox(kMfbBoard, "", 80, 26, 30, 12),
                                              DefaultButton(kIdOk, "OK", 80, 58, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 140, 58, 50, 14)}));
  // A control added here also needs a line in the init branch of AnalogConfigProc and a place in
  // the list given to the parser.
  RegisterDialogTemplate(kAnalogInputConfigDialog,
                         ModalDialogTemplate("Analog Input Configuration", 220, 150,
                                             {LeftText(-1, "Analog input board:", 7, 9, 80, 9),
                                              ComboBox(kAiBoard, 95, 7, 110, 60),
                                              LeftText(-1, "Board number:", 7, 28, 80, 9),
                                              EditBox(kAiNumber, "", 95, 26, 30, 12),
                                              CheckBox(kAiConvert, "Convert result to voltage?", 7, 46, 150, 10),
                                              LeftText(-1, "Resolution (bits):", 7, 66, 80, 9),
                                              EditBox(kAiBits, "", 95, 64, 30, 12),
                                              LeftText(-1, "Low (volts):", 7, 84, 80, 9),
                                              EditBox(kAiLow, "", 95, 82, 50, 12),
                                              LeftText(-1, "High (volts):", 7, 102, 80, 9),
                                              EditBox(kAiHigh, "", 95, 100, 50, 12),
                                              DefaultButton(kIdOk, "OK", 100, 128, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 160, 128, 50, 14)}));
  // The result fields begin with the same dashes that a failed read shows, so dashes mean that
  // there is no current value.
  RegisterDialogTemplate(kReadAnalogInputsDialog,
                         ModalDialogTemplate("Read Analog Inputs", 200, 100,
                                             {LeftText(-1, "Channel:", 7, 9, 50, 9),
                                              EditBox(kAiReadChannel, "", 60, 7, 30, 12),
                                              PushButton(kAiRead, "Read", 100, 6, 50, 14),
                                              LeftText(-1, "Raw value:", 7, 32, 50, 9),
                                              LeftText(kAiRaw, "- - -", 60, 32, 80, 9),
                                              LeftText(-1, "Voltage:", 7, 50, 50, 9),
                                              LeftText(kAiVolts, "- - -", 60, 50, 80, 9),
                                              DefaultButton(kIdOk, "Close", 140, 78, 50, 14)}));
  // Both test dialogs use the same outer size because the grid's columns, rows and button position
  // are the same for inputs and outputs.
  RegisterDialogTemplate(kTestDigitalInputsDialog, ModalDialogTemplate("Test Digital Inputs", 397, 223, ChannelGrid(false)));
  RegisterDialogTemplate(kSetDigitalOutputsDialog, ModalDialogTemplate("Set Digital Outputs", 397, 223, ChannelGrid(true)));
}

namespace {

// The procedure casts the untyped pointer back to its own record type, and the compiler cannot
// check that. Procedure and record must therefore be paired correctly, as in the three callers
// below.
template <typename Record>
bool Edit(const char* name, plat::DlgProc proc, plat::Window* owner, Record* record) {
  // There is a single pointer, so only one of these dialogs can run at a time: an inner call would
  // set it to null while the outer dialog still needs it.
  gEditing = record;
  const std::intptr_t answer = plat::DialogBox(App_Instance(), name, owner, proc);
  // Cleared once the modal call is over, because the record belongs to the caller and may not
  // outlive the call.
  gEditing = nullptr;
  // Only an accepted OK ends with 1. Cancel gives false, and so does a dialog that could not be
  // created.
  return answer == 1;
}

}  // namespace

bool DigitalIO_ShowHardwareDialog(plat::Window* owner, DigitalIOConfig* config) {
  // On true the record holds the checked values. On false it is as the caller passed it.
  return Edit(kDigitalIOHardwareDialog, HardwareProc, owner, config);
}
bool MultiFunctionBoard_ShowConfigDialog(plat::Window* owner, MultiFunctionBoardConfig* config) {
  return Edit(kMultiFunctionBoardDialog, MultiFunctionProc, owner, config);
}
bool AnalogInput_ShowConfigDialog(plat::Window* owner, AnalogInputConfig* config) {
  return Edit(kAnalogInputConfigDialog, AnalogConfigProc, owner, config);
}

void DigitalIO_ShowTestInputsDialog() {
  // Returns only when the dialog is closed. The answer is ignored, since the dialog only displays
  // levels.
  plat::DialogBox(App_Instance(), kTestDigitalInputsDialog, App_MainWindow(), TestInputsProc);
}
void DigitalIO_ShowSetOutputsDialog() {
  // Outputs are switched as the boxes are clicked, so there is nothing to apply or undo when the
  // dialog closes.
  plat::DialogBox(App_Instance(), kSetDigitalOutputsDialog, App_MainWindow(), SetOutputsProc);
}
void AnalogInput_ShowReadDialog() {
  plat::DialogBox(App_Instance(), kReadAnalogInputsDialog, App_MainWindow(), ReadAnalogProc);
}

}  // namespace app
