// Tool tips: a registered window class whose procedure keeps the tools;
// window tools become the widget's own tool tip, rectangle tools are shown
// by a watcher of the tool-tip events of the window they lie on.
#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "extras.h"
#include "platform/tooltips.h"

namespace plat::detail {
namespace {

// A tool is known by its window and id together. With kTtfIdIsHwnd set, id is itself a Window
// pointer and rect is not consulted; otherwise rect marks an area in the widget coordinates of
// window.
struct Tool {
  unsigned flags = 0;
  Window* window = nullptr;
  std::uintptr_t id = 0;
  Rect rect;
  std::string text;
};

struct TipWindow {
  std::vector<Tool> tools;
  bool active = true;
  int maxWidth = -1;
};

// Tools of every tool-tip window. Guarded by Mutex(), never held across a
// wait for the GUI thread.
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::map<Window*, TipWindow>& Tips() {
  // Allocated once and not freed, so no static destructor takes the table away from windows still
  // closing at exit.
  static auto* m = new std::map<Window*, TipWindow>;
  return *m;
}

// Flags are left out of the comparison, so adding a tool with the same window and id but other
// flags replaces the old entry.
bool Same(const Tool& t, const ToolInfo& i) { return t.window == i.window && t.id == i.id; }
Window* ToolWindow(const Tool& t) {
  return (t.flags & kTtfIdIsHwnd) ? reinterpret_cast<Window*>(t.id) : t.window;
}

// The text a rectangle tool on widget's window shows at pos, if any.
bool RectToolAt(Window* w, QPoint pos, QString* text, QRect* area) {
  // Text and area are copied out under the lock, so the caller can show the tip after it is
  // released.
  std::lock_guard<std::mutex> lock(Mutex());
  for (auto& [tipWindow, tip] : Tips()) {
    if (!tip.active) continue;
    for (const Tool& t : tip.tools) {
      if ((t.flags & kTtfIdIsHwnd) || t.window != w) continue;
      // The right and bottom edges lie outside the tool: left 10 and right 30 give a width of 20,
      // which covers 10 to 29. A tool of zero width is never hit.
      const QRect r(t.rect.left, t.rect.top, t.rect.right - t.rect.left, t.rect.bottom - t.rect.top);
      if (!r.contains(pos)) continue;
      *text = Qs(t.text);
      *area = r;
      return true;
    }
  }
  return false;
}

class RectToolWatcher : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // Returning false passes the event on to the widget, so its own tool tip still works where no
    // rectangle tool matches.
    if (e->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(obj);
    Window* w = WindowOfWidget(widget);
    auto* he = static_cast<QHelpEvent*>(e);
    QString text;
    QRect area;
    if (!w || !RectToolAt(w, he->pos(), &text, &area)) return false;
    // Given the widget and the area, Qt hides the tip once the cursor leaves that rectangle.
    QToolTip::showText(he->globalPos(), text, widget, area);
    return true;
  }
};
RectToolWatcher* Watcher() {
  static auto* watcher = new RectToolWatcher;
  return watcher;
}

// Shows a tool's current state on the Qt side (GUI thread).
void Apply(const Tool& t, bool active) {
  Window* target = ToolWindow(t);
  // The lock is released before this runs, so the window may have gone since the tool was copied.
  if (!Alive(target)) return;
  QWidget* widget = ClientWidget(target);
  if (!widget) return;
  if (t.flags & kTtfIdIsHwnd) widget->setToolTip(active ? Qs(t.text) : QString());
  else widget->installEventFilter(Watcher());
}

// Rectangle tools need no work on the Qt side: the watcher looks in the table, where the tool is
// already gone.
void Clear(const Tool& t) {
  Window* target = ToolWindow(t);
  if ((t.flags & kTtfIdIsHwnd) && Alive(target))
    if (QWidget* widget = ClientWidget(target)) widget->setToolTip(QString());
}

LResult ToolTipProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  const auto* info = reinterpret_cast<const ToolInfo*>(lParam);
  // Copies of the affected tools, handed to the GUI thread after the lock is released; the watcher
  // takes the same mutex there, so waiting with it held could deadlock.
  std::vector<Tool> apply, clear;
  bool active = true;
  LResult result = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    TipWindow& tip = Tips()[w];
    active = tip.active;
    // Dereferences info, so each case tests it for null before calling this.
    auto find = [&] {
      return std::find_if(tip.tools.begin(), tip.tools.end(), [&](const Tool& t) { return Same(t, *info); });
    };
    switch (message) {
      case kTtmAddTool: {
        if (!info) return 0;
        Tool t{info->flags, info->window, info->id, info->rect, info->text ? info->text : ""};
        if (!Alive(ToolWindow(t))) return 0;
        auto it = find();
        if (it != tip.tools.end()) *it = t;
        else tip.tools.push_back(t);
        apply.push_back(t);
        result = 1;
        break;
      }
      case kTtmDelTool: {
        if (!info) return 0;
        auto it = find();
        if (it == tip.tools.end()) return 0;
        // Copied before the erase, which invalidates the iterator; Clear still needs the flags and
        // target.
        clear.push_back(*it);
        tip.tools.erase(it);
        break;
      }
      case kTtmNewToolRect: case kTtmUpdateTipText: {
        if (!info) return 0;
        auto it = find();
        if (it == tip.tools.end()) return 0;
        if (message == kTtmNewToolRect) it->rect = info->rect;
        else it->text = info->text ? info->text : "";
        apply.push_back(*it);
        break;
      }
      case kTtmActivate:
        // Deactivating keeps the tools and only blanks the widgets' tips, so a later activation
        // can restore the texts from the table.
        tip.active = active = wParam != 0;
        apply = tip.tools;
        break;
      case kTtmGetToolCount:
        return static_cast<LResult>(tip.tools.size());
      case kTtmSetMaxTipWidth:
        result = tip.maxWidth;
        tip.maxWidth = static_cast<int>(lParam);
        return result;
      case kWmDestroy:
        clear = tip.tools;
        Tips().erase(w);
        break;
      default:
        return DefWindowProc(w, message, wParam, lParam);
    }
  }
  if (!apply.empty() || !clear.empty())
    RunOnGuiThread([&] {
      for (const Tool& t : clear) Clear(t);
      for (const Tool& t : apply) Apply(t, active);
    });
  return message == kWmDestroy ? DefWindowProc(w, message, wParam, lParam) : result;
}

}  // namespace

void RegisterToolTipClass() {
  WindowClass cls;
  cls.name = kToolTipsClass;
  cls.proc = &ToolTipProc;
  RegisterClass(cls);
}

}  // namespace plat::detail
