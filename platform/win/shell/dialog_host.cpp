#include "dialog_host.h"

#include <QGuiApplication>

#include "../qt_bridge.h"

namespace plat::detail {
namespace {

// Platforms without a screen a user could look at; a modal dialog there
// would wait for ever.
bool HasDisplay() {
  if (!qGuiApp) return false;
  if (RealDialogCloseMs() > 0) return true;  // the test driver closes them
  QString name = QGuiApplication::platformName();
  return name != "offscreen" && name != "minimal";
}

}  // namespace

DialogRoute RouteDialog(const std::string& kind, ScriptedRequest& request, ScriptedAnswer* answer) {
  request.kind = kind;
  if (TakeScriptedAnswer(kind, request, answer))
    return answer->timedOut ? DialogRoute::kCancelled : DialogRoute::kAnswered;
  bool display = false;
  RunOnGuiThread([&] { display = HasDisplay(); });
  return display ? DialogRoute::kShow : DialogRoute::kCancelled;
}

QWidget* DialogParent(Window* owner) { return owner ? WidgetOf(owner) : nullptr; }

}  // namespace plat::detail
