// What the two pass/fail setup dialogs ("Setup the Control Sections and
// Tolerances", "Setup the Entities and Tolerances") share: the state both
// keep, the count of their own writing into their boxes, opening and closing
// around the main window, their message procedure, and the small readers and
// writers of their boxes. Everything here belongs to the GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "common/placement.h"
#include "display/overlay_order.h"
#include "platform/controls.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app::apfsetup {

struct SetupDialogState {
  int unsaved = 0;
  // The dialog's own writing into its boxes (showing, stepping, adding,
  // applying, removing): their change notices are not the user's typing.
  int busy = 0;
  WindowPlacement placement;  // outlives the dialog
  // Items are placed or picked with the mouse on the main window, which the
  // modal loops of the dialog and of its owner disabled: it takes input
  // while the setup is open and goes back to how it was at the end.
  bool mainWasDisabled = false;
};

// One stretch of the dialog's own writing; stretches nest.
class Busy {
 public:
  explicit Busy(SetupDialogState& state) : busy_(state.busy) { ++busy_; }
  ~Busy() { --busy_; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  int& busy_;
};

// Opening: the main window takes input, the dialog goes where it was, live
// video stops and the cross-section windows close.
void OpenSetupDialog(plat::Window* dialog, SetupDialogState& state);
// An error box for each side of the current image that cannot be read.
void CheckImageSize(plat::Window* dialog);
// Closing: the placement kept and the main window back as it was.
void CloseSetupDialog(plat::Window* dialog, SetupDialogState& state);

// The dialog's own parts of its message procedure.
struct SetupDialogHandlers {
  void (*init)(plat::Window* dialog);
  bool (*command)(plat::Window* dialog, int id, unsigned code);
  // True when the spin's field was written here.
  bool (*spin)(plat::Window* dialog, const plat::NmUpDown* spin);
  void (*destroy)(plat::Window* dialog);
};
std::intptr_t SetupDialogProc(const SetupDialogHandlers& handlers, plat::Window* dialog, unsigned message,
                              plat::WParam wParam, plat::LParam lParam);

// The display's hub row `row` of a setup: while `active` holds, the image
// shows what `draw` draws in the primary pen and fill, every change at once.
void RegisterSetupOverlayRow(OverlayOrder row, int (*active)(), void (*draw)(ImageBuffer* display),
                             const char* file = __builtin_FILE(), int line = __builtin_LINE());

void Enable(plat::Window* dialog, int id, bool on);
bool Checked(plat::Window* dialog, int id);
void Check(plat::Window* dialog, int id, bool on);
std::string Text(plat::Window* dialog, int id);
// A box read as the runtime's atof would in the C locale, whatever the
// user's locale, held within int; text that is no number reads as 0.
int Whole(plat::Window* dialog, int id);
// A length in the current unit, for the current image.
std::string Length(plat::Window* dialog, float value);
// The image again, unless live video redraws it anyway.
void Redraw();
void StopLive();

}  // namespace app::apfsetup
