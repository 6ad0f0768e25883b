// Shared steps of the common dialogs: asking the scripted responder first,
// deciding whether a real dialog can be shown, and running it modally on
// the GUI thread over the owner's widget.
#pragma once

#include <string>

#include "platform/testdriver.h"

class QWidget;

namespace plat::detail {

enum class DialogRoute {
  kAnswered,   // a script answered: use *answer (result 1 means confirmed)
  kCancelled,  // no script and no display, or the script timed out
  kShow,       // show the real dialog
};

DialogRoute RouteDialog(const std::string& kind, ScriptedRequest& request, ScriptedAnswer* answer);

// The widget to parent a dialog on (GUI thread only); null for none.
QWidget* DialogParent(Window* owner);

}  // namespace plat::detail
