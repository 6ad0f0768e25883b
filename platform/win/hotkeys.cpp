// Hot keys: keys with modifiers that go to a registered window as
// kWmHotKey from anywhere in the program.
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <mutex>
#include <vector>

#include "host_widget.h"
#include "platform/tooltips.h"

namespace plat::detail {
namespace {

// Keeps one process-wide list of key combinations and turns a matching Qt key press into a posted
// kWmHotKey message. RegisterHotKey and UnregisterHotKey edit the list by window and id; an
// application-wide event filter searches it on key presses and swallows those that match. One
// mutex guards the list for all of them.
struct HotKey {
  Window* window;
  int id;
  unsigned modifiers;  // kModAlt | kModControl | kModShift
  unsigned vk;
  bool noRepeat;
  std::uint64_t thread;  // receives the message when window is null
};

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
// Never freed, so the list stays valid during static destruction. Hold Mutex() while using the
// reference.
std::vector<HotKey>& Keys() {
  static auto* v = new std::vector<HotKey>;
  return *v;
}

constexpr unsigned kModMask = kModAlt | kModControl | kModShift;

class HotKeyWatcher : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const unsigned vk = static_cast<unsigned>(VirtualKeyOf(ke->key()));
    if (!vk) return false;
    unsigned mods = 0;
    if (ke->modifiers() & Qt::AltModifier) mods |= kModAlt;
    if (ke->modifiers() & Qt::ControlModifier) mods |= kModControl;
    if (ke->modifiers() & Qt::ShiftModifier) mods |= kModShift;
    HotKey hit{};
    {
      std::lock_guard<std::mutex> lock(Mutex());
      // Modifiers must match exactly: Ctrl+Shift+K does not trigger a hot key on Ctrl+K.
      // Registration keeps combinations unique, so the first hit is the only one.
      auto it = std::find_if(Keys().begin(), Keys().end(),
                             [&](const HotKey& h) { return h.vk == vk && h.modifiers == mods; });
      if (it == Keys().end()) return false;
      // An unwanted repeat is still swallowed, so holding the key does not type into the focused
      // widget.
      if (it->noRepeat && ke->isAutoRepeat()) return true;
      // Copied so that the message is posted after the lock is released.
      hit = *it;
    }
    const LParam l = MakeLParam(mods, vk);
    if (hit.window) PostMessage(hit.window, kWmHotKey, static_cast<WParam>(hit.id), l);
    else PostThreadMessage(hit.thread, kWmHotKey, static_cast<WParam>(hit.id), l);
    return true;
  }
};

}  // namespace

void InstallHotKeys() { qApp->installEventFilter(new HotKeyWatcher); }

}  // namespace plat::detail

namespace plat {
using namespace detail;

// Registering the same window and id again replaces their old key. A combination held by another
// window or id is refused before anything is erased, so a failed call leaves the list as it was.
bool RegisterHotKey(Window* window, int id, unsigned modifiers, unsigned vk) {
  if ((window && !Alive(window)) || vk == 0 || vk > 0xFF) return false;
  std::lock_guard<std::mutex> lock(Mutex());
  auto& keys = Keys();
  const unsigned mods = modifiers & kModMask;
  for (const HotKey& h : keys)
    if (h.vk == vk && h.modifiers == mods && !(h.window == window && h.id == id)) return false;
  keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const HotKey& h) { return h.window == window && h.id == id; }),
             keys.end());
  keys.push_back(HotKey{window, id, mods, vk, (modifiers & kModNoRepeat) != 0, GetCurrentThreadId()});
  return true;
}

bool UnregisterHotKey(Window* window, int id) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto& keys = Keys();
  const auto before = keys.size();
  keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const HotKey& h) { return h.window == window && h.id == id; }),
             keys.end());
  return keys.size() != before;
}

}  // namespace plat
