// "New Toolset" and "Recall Toolset" in the main window's button column,
// which creates and destroys them with its own buttons through the
// registration below. GUI thread only.
#include "buttons/buttons.h"
#include "common/session.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/register.h"

namespace app {
namespace {

struct ToolsetButtons {
  plat::Window* newToolset = nullptr;
  plat::Window* recallToolset = nullptr;
};

ToolsetButtons& Buttons() {
  static ToolsetButtons buttons;
  return buttons;
}

// The row's top in single precision, as the column computes its own rows:
// a double would put row 25.4 of a 30-pixel column one pixel higher.
int RowTop(int height, float row, float offset) {
  const float scaled = static_cast<float>(height) * row;
  const float top = scaled + offset;
  return static_cast<int>(top);
}

plat::Window* Create(plat::Window* mainWindow, unsigned command, const char* text, int left, int top, int width,
                     int height) {
  return plat::CreateWindowEx(0, plat::kButtonClass, text, plat::kWsChild | plat::kWsVisible | plat::kBsPushButton,
                              left, top, width, height, mainWindow, command, App_Instance(), nullptr);
}

void Destroy(plat::Window*& button) {
  if (button) plat::DestroyWindow(button);
  button = nullptr;
}

const PresetterButtons kButtons{QNPS_CreateToolsetButtons, QNPS_DestroyToolsetButtons};

}  // namespace

void QNPS_RegisterToolsetButtons() {
  App_SetPresetterButtons(&kButtons);
}

void QNPS_CreateToolsetButtons(plat::Window* mainWindow, int left, float row, int width, int height, float offset) {
  ToolsetButtons& b = Buttons();
  b.newToolset = Create(mainWindow, kCmdNewToolset, "New Toolset", left, RowTop(height, row, offset), width, height);
  b.recallToolset =
      Create(mainWindow, kCmdRecallToolset, "Recall Toolset", left, RowTop(height, row + 1.5f, offset), width, height);
}

void QNPS_DestroyToolsetButtons() {
  Destroy(Buttons().newToolset);
  Destroy(Buttons().recallToolset);
}

}  // namespace app
