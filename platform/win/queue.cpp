// Per-thread message queues: post, send, get, peek, dispatch, quit and
// timers, and the waits that keep serving sent messages so that threads
// sending to each other never deadlock.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "internal.h"
#include "platform/menus.h"

namespace plat {
namespace detail {
namespace {

std::shared_ptr<ThreadQueue> gGui;
std::atomic<bool> gGuiPumpScheduled{false};
QTimer* gWakeTimer = nullptr;
std::atomic<std::uint64_t> gNextThreadId{1};
thread_local std::uint32_t tMessageTime = 0;

// Registry of every queue, for thread messages by id.
std::mutex& QueuesMutex() { static std::mutex m; return m; }
std::map<std::uint64_t, std::weak_ptr<ThreadQueue>>& Queues() {
  static auto* m = new std::map<std::uint64_t, std::weak_ptr<ThreadQueue>>;
  return *m;
}

// Owns the thread's queue; when the thread ends, pending sends complete
// with 0 and later posts are dropped.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> q = std::make_shared<ThreadQueue>();
  QueueHolder() {
    q->threadId = gNextThreadId++;
    std::lock_guard<std::mutex> lock(QueuesMutex());
    Queues()[q->threadId] = q;
  }
  ~QueueHolder() {
    std::deque<std::shared_ptr<SentItem>> pending;
    {
      std::lock_guard<std::mutex> lock(q->mu);
      q->alive = false;
      pending.swap(q->sent);
      q->posted.clear();
      q->timers.clear();
    }
    for (auto& item : pending) {
      item->done = true;
      if (item->replyTo) Wake(*item->replyTo);
    }
    std::lock_guard<std::mutex> lock(QueuesMutex());
    Queues().erase(q->threadId);
  }
};
thread_local QueueHolder tQueue;

bool Matches(const Msg& m, Window* filter, unsigned min, unsigned max) {
  if (filter && m.window != filter && !IsChild(filter, m.window)) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

Clock::time_point NextTimerDue(ThreadQueue& q) {
  std::lock_guard<std::mutex> lock(q.mu);
  auto due = Forever();
  for (auto& t : q.timers) due = std::min(due, t.due);
  return due;
}

Window* WindowNeedingPaint(ThreadQueue& q, Window* filter) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  for (Window* w : LiveWindows()) {
    if (w->owner.get() != &q || !w->needsPaint || w->destroyed) continue;
    if (filter && w != filter && !IsChild(filter, w)) continue;
    return w;
  }
  return nullptr;
}

// Takes (or peeks) the next message: sent are served first by the caller,
// then posted messages, quit, paints and timers, in that order.
bool TryTake(ThreadQueue& q, Msg* msg, Window* filter, unsigned min, unsigned max, bool remove) {
  {
    std::lock_guard<std::mutex> lock(q.mu);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!Matches(it->msg, filter, min, max)) continue;
      *msg = it->msg;
      if (remove) {
        Taken(*it);
        q.posted.erase(it);
      }
      tMessageTime = msg->time;
      return true;
    }
    if (q.quit && (filter == nullptr)) {
      *msg = Msg{};
      msg->message = kWmQuit;
      msg->wParam = static_cast<WParam>(q.quitCode);
      if (remove) q.quit = false;
      return true;
    }
  }
  bool wantPaint = (min == 0 && max == 0) || (kWmPaint >= min && kWmPaint <= max);
  if (wantPaint) {
    if (Window* w = WindowNeedingPaint(q, filter)) {
      *msg = Msg{};
      msg->window = w;
      msg->message = kWmPaint;
      msg->time = GetTickCountMs();
      return true;
    }
  }
  bool wantTimer = (min == 0 && max == 0) || (kWmTimer >= min && kWmTimer <= max);
  if (wantTimer) {
    std::lock_guard<std::mutex> lock(q.mu);
    auto now = Clock::now();
    for (auto& t : q.timers) {
      if (t.due > now) continue;
      if (filter && t.window != filter) continue;
      *msg = Msg{};
      msg->window = t.window;
      msg->message = kWmTimer;
      msg->wParam = t.id;
      msg->lParam = reinterpret_cast<LParam>(t.proc);
      msg->time = GetTickCountMs();
      if (remove) t.due = now + std::chrono::milliseconds(std::max(1u, t.elapseMs));
      return true;
    }
  }
  return false;
}

}  // namespace

bool TakeQueued(ThreadQueue& q, Msg* msg) {
  ServeSent(q);
  return TryTake(q, msg, nullptr, 0, 0, true);
}

bool TakeQueuedKey(Window* top, Msg* msg) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.mu);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    const unsigned m = it->msg.message;
    if (m != kWmKeyDown && m != kWmKeyUp && m != kWmSysKeyDown && m != kWmSysKeyUp) continue;
    if (!Matches(it->msg, top, 0, 0)) continue;
    *msg = it->msg;
    Taken(*it);
    q.posted.erase(it);
    return true;
  }
  return false;
}

ThreadQueue& CurrentQueue() { return *tQueue.q; }
std::shared_ptr<ThreadQueue> CurrentQueueShared() { return tQueue.q; }
ThreadQueue& GuiQueue() { return *gGui; }
std::shared_ptr<ThreadQueue> GuiQueueShared() { return gGui; }
Clock::time_point Forever() { return Clock::time_point::max(); }

bool IsGuiThread() { return gGui && gGui.get() == tQueue.q.get(); }

namespace {
// The GUI thread's waits that sleep in Qt, innermost last: when each must
// wake next, and the Qt loop level it sleeps in. The wake timer is one for
// all of them, so a wait nested in another (a sent message served on the way
// to sleep, itself waiting) uses up the outer one's wake-up.
struct QtSleep {
  Clock::time_point wake;
  int loopLevel;
};
std::vector<QtSleep> gQtSleeps;  // GUI thread only

void StartWakeTimer(Clock::time_point wake) {
  // Rounded up, never down: a wake timer short of the deadline would wake
  // the loop below a millisecond before it, and then start a 0 ms one again
  // and again, a busy wait before every deadline.
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
  gWakeTimer->start(static_cast<int>(std::max<long long>(ms, 0)));
}

// Right before the thread blocks, the innermost wait's wake-up is set
// again, whatever ran since it was last set. A modal loop of Qt's own inside
// a wait sleeps as it likes: the wait looks again once that loop returns.
void RearmBeforeBlocking() {
  if (gQtSleeps.empty()) return;
  const QtSleep& innermost = gQtSleeps.back();
  if (QThread::currentThread()->loopLevel() != innermost.loopLevel) return;
  StartWakeTimer(innermost.wake);
}

struct QtSleepScope {
  QtSleepScope() { gQtSleeps.push_back({Forever(), QThread::currentThread()->loopLevel()}); }
  ~QtSleepScope() { gQtSleeps.pop_back(); }
  QtSleepScope(const QtSleepScope&) = delete;
  QtSleepScope& operator=(const QtSleepScope&) = delete;
};
}  // namespace

void InitGuiQueue() {
  gGui = tQueue.q;
  gGui->gui = true;
  gWakeTimer = new QTimer(qApp);
  gWakeTimer->setSingleShot(true);
  // A coarse timer may fire early, which would wake the loop short of its
  // deadline only to wait again.
  gWakeTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(QAbstractEventDispatcher::instance(qApp->thread()), &QAbstractEventDispatcher::aboutToBlock,
                   gWakeTimer, &RearmBeforeBlocking);
}

void Wake(ThreadQueue& q) {
  {
    std::lock_guard<std::mutex> lock(q.mu);
    ++q.generation;
  }
  q.cv.notify_all();
  if (q.gui && qApp) {
    // A queued call reaches the GUI thread in any Qt event loop, including
    // the nested ones of Qt's own modal dialogs and menus.
    if (!gGuiPumpScheduled.exchange(true)) {
      QMetaObject::invokeMethod(qApp, [] {
        gGuiPumpScheduled = false;
        ServeSent(*gGui);
        DispatchWhileNativeModal();
      }, Qt::QueuedConnection);
    }
    if (auto* d = QAbstractEventDispatcher::instance(qApp->thread())) d->wakeUp();
  }
}

bool ServeSent(ThreadQueue& q) {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentItem> item;
    {
      std::lock_guard<std::mutex> lock(q.mu);
      if (q.sent.empty()) break;
      item = q.sent.front();
      q.sent.pop_front();
    }
    any = true;
    LResult r = item->call();
    if (item->replyTo) {
      {
        std::lock_guard<std::mutex> lock(item->replyTo->mu);
        item->result = r;
        item->done = true;
      }
      Wake(*item->replyTo);
    } else {
      item->done = true;
    }
  }
  return any;
}

namespace {
int gPaintWaits = 0;  // GUI thread only
}  // namespace

PaintWaitScope::PaintWaitScope() { ++gPaintWaits; }
PaintWaitScope::~PaintWaitScope() { --gPaintWaits; }

bool WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  ThreadQueue& q = CurrentQueue();
  const bool pumpQt = q.gui && gPaintWaits == 0 && !DisplayLost();
  std::optional<QtSleepScope> sleeping;
  if (pumpQt) sleeping.emplace();
  for (;;) {
    std::uint64_t g0;
    {
      std::lock_guard<std::mutex> lock(q.mu);
      g0 = q.generation;
    }
    ServeSent(q);
    if (done()) return true;
    auto now = Clock::now();
    if (now >= deadline) return false;
    auto until = std::min(deadline, NextTimerDue(q));
    if (pumpQt) {
      // Lost wake-ups cannot hang us: the wake timer caps every sleep.
      auto cap = now + std::chrono::milliseconds(100);
      until = std::min(until, cap);
      gQtSleeps.back().wake = until;
      StartWakeTimer(until);
      DeleteDestroyedWidgets();
      QCoreApplication::sendPostedEvents();
      // A wait inside a press's delivery (the focus it gives tells a dialog
      // on another thread) leaves the desktop's input queued: else the
      // click's release would arrive before its press, and the click is lost.
      QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
      if (PressBeingDelivered()) flags |= QEventLoop::ExcludeUserInputEvents;
      QCoreApplication::processEvents(flags);
    } else {
      std::unique_lock<std::mutex> lock(q.mu);
      q.cv.wait_until(lock, until, [&] { return q.generation != g0; });
    }
  }
}

std::shared_ptr<ThreadQueue> QueueById(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(QueuesMutex());
  auto it = Queues().find(id);
  return it == Queues().end() ? nullptr : it->second.lock();
}

LResult SendVia(const std::shared_ptr<ThreadQueue>& target, std::function<LResult()> call,
                Clock::time_point deadline, bool* completed) {
  ThreadQueue& self = CurrentQueue();
  if (target.get() == &self) {
    if (completed) *completed = true;
    return call();
  }
  auto item = std::make_shared<SentItem>();
  item->call = std::move(call);
  item->replyTo = CurrentQueueShared();
  {
    std::lock_guard<std::mutex> lock(target->mu);
    if (!target->alive) {
      if (completed) *completed = false;
      return 0;
    }
    target->sent.push_back(item);
  }
  Wake(*target);
  bool ok = WaitUntil([&] {
    std::lock_guard<std::mutex> lock(self.mu);
    return item->done;
  }, deadline);
  if (completed) *completed = ok;
  if (!ok) {
    // Nobody will read the answer: the item may still run, replying to a
    // queue it keeps alive itself, since this thread may end first.
    std::lock_guard<std::mutex> lock(target->mu);
    auto it = std::find(target->sent.begin(), target->sent.end(), item);
    if (it != target->sent.end()) target->sent.erase(it);
    return 0;
  }
  std::lock_guard<std::mutex> lock(self.mu);
  return item->result;
}

void RunOnGuiThread(std::function<void()> fn) {
  if (!gGui) return;
  SendVia(gGui, [&fn]() -> LResult { fn(); return 0; }, Forever(), nullptr);
}

}  // namespace detail

using namespace detail;

std::uint64_t GetCurrentThreadId() { return CurrentQueue().threadId; }

std::uint64_t GetWindowThreadId(Window* window) {
  if (!Alive(window)) return 0;
  return window->owner->threadId;
}

std::uint32_t GetTickCountMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
std::uint32_t GetMessageTime() { return tMessageTime; }

static bool PostTo(ThreadQueue& q, const Msg& m, int heldKeys = -1) {
  {
    std::lock_guard<std::mutex> lock(q.mu);
    if (!q.alive) return false;
    q.posted.push_back(PostedMsg{m, ++q.postSeq, heldKeys});
  }
  Wake(q);
  return true;
}

// Posts to the queue of the window's thread (the caller's for no window),
// with the keys held for an input message (-1 for any other).
static bool PostToWindow(Window* window, unsigned message, WParam wParam, LParam lParam, int heldKeys) {
  Msg m;
  m.window = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCountMs();
  GetCursorPos(&m.pt);
  if (!window) return PostTo(CurrentQueue(), m, heldKeys);
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(window)) return false;
    q = window->owner;
  }
  return PostTo(*q, m, heldKeys);
}

bool detail::PostInputMessage(Window* window, unsigned message, WParam wParam, LParam lParam, int heldKeys) {
  return PostToWindow(window, message, wParam, lParam, heldKeys);
}

bool PostMessage(Window* window, unsigned message, WParam wParam, LParam lParam) {
  return PostToWindow(window, message, wParam, lParam, -1);
}

bool PostThreadMessage(std::uint64_t threadId, unsigned message, WParam wParam, LParam lParam) {
  auto q = QueueById(threadId);
  if (!q) return false;
  Msg m;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCountMs();
  return PostTo(*q, m);
}

LResult SendMessage(Window* window, unsigned message, WParam wParam, LParam lParam) {
  LResult r = 0;
  SendMessageTimeout(window, message, wParam, lParam, -1, &r);
  return r;
}

bool SendMessageTimeout(Window* window, unsigned message, WParam wParam, LParam lParam,
                        int timeoutMs, LResult* result) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(window)) return false;
    q = window->owner;
  }
  auto deadline = timeoutMs < 0 ? Forever() : Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool completed = false;
  LResult r = SendVia(q, [=]() -> LResult {
    return Alive(window) ? CallProc(window, message, wParam, lParam) : 0;
  }, deadline, &completed);
  if (completed && result) *result = r;
  return completed;
}

bool SendNotifyMessage(Window* window, unsigned message, WParam wParam, LParam lParam) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(window)) return false;
    q = window->owner;
  }
  if (q.get() == &CurrentQueue()) {
    CallProc(window, message, wParam, lParam);
    return true;
  }
  auto item = std::make_shared<SentItem>();
  item->waited = false;
  item->call = [=]() -> LResult { return Alive(window) ? CallProc(window, message, wParam, lParam) : 0; };
  {
    std::lock_guard<std::mutex> lock(q->mu);
    if (!q->alive) return false;
    q->sent.push_back(item);
  }
  Wake(*q);
  return true;
}

int GetMessage(Msg* msg, Window* window, unsigned min, unsigned max) {
  ThreadQueue& q = CurrentQueue();
  WaitUntil([&] { return TryTake(q, msg, window, min, max, true); }, Forever());
  return msg->message == kWmQuit ? 0 : 1;
}

bool PeekMessage(Msg* msg, Window* window, unsigned min, unsigned max, unsigned flags) {
  ThreadQueue& q = CurrentQueue();
  ServeSent(q);
  if (q.gui && !DisplayLost()) {
    // A peek that leaves messages in place leaves the user's clicks and keys
    // queued too: the loops that peek so (waiting for a worker, often with a
    // lock held) must not run a command the click would start meanwhile.
    QCoreApplication::processEvents((flags & kPmRemove) != 0 ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
    DeleteDestroyedWidgets();
  }
  ServeSent(q);
  return TryTake(q, msg, window, min, max, (flags & kPmRemove) != 0);
}

bool WaitMessage(int ms) {
  ThreadQueue& q = CurrentQueue();
  auto deadline = ms < 0 ? Forever() : Clock::now() + std::chrono::milliseconds(ms);
  Msg m;
  return WaitUntil([&] { return TryTake(q, &m, nullptr, 0, 0, false); }, deadline);
}

void PostQuitMessage(int code) {
  ThreadQueue& q = CurrentQueue();
  {
    std::lock_guard<std::mutex> lock(q.mu);
    q.quit = true;
    q.quitCode = code;
  }
  Wake(q);
}

LResult DispatchMessage(const Msg* msg) {
  if (msg->message == kWmTimer && msg->lParam != 0) {
    auto proc = reinterpret_cast<TimerProc>(msg->lParam);
    proc(msg->window, kWmTimer, msg->wParam, GetTickCountMs());
    return 0;
  }
  if (!msg->window || !Alive(msg->window)) return 0;
  tMessageTime = msg->time;
  LResult r = CallProc(msg->window, msg->message, msg->wParam, msg->lParam);
  if (msg->message == kWmPaint && Alive(msg->window)) {
    // A procedure that painted nothing still validates the window, or the
    // paint message would come back for ever.
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    msg->window->needsPaint = false;
  }
  return r;
}

int RunMessageLoop(AccelTable* accel, Window* accelWindow) {
  PushLoopAccelerators(accel, accelWindow);
  Msg msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (accel && accelWindow && TranslateAccelerator(accelWindow, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  PopLoopAccelerators();
  return static_cast<int>(msg.wParam);
}

std::uintptr_t SetTimer(Window* window, std::uintptr_t id, unsigned elapseMs, TimerProc proc) {
  std::shared_ptr<ThreadQueue> q;
  if (window) {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(window)) return 0;
    q = window->owner;
  } else {
    q = CurrentQueueShared();
  }
  static std::atomic<std::uintptr_t> nextId{0x7F00};
  std::lock_guard<std::mutex> lock(q->mu);
  if (!window) {
    bool found = false;
    for (auto& t : q->timers) found |= (t.window == nullptr && t.id == id && id != 0);
    if (!found) id = ++nextId;
  }
  auto due = Clock::now() + std::chrono::milliseconds(std::max(1u, elapseMs));
  for (auto& t : q->timers) {
    if (t.window == window && t.id == id) {
      t.elapseMs = elapseMs;
      t.proc = proc;
      t.due = due;
      q->generation++;
      q->cv.notify_all();
      return window ? (id ? id : 1) : id;
    }
  }
  q->timers.push_back(TimerRec{window, id, elapseMs, proc, due});
  q->generation++;
  q->cv.notify_all();
  return window ? (id ? id : 1) : id;
}

bool KillTimer(Window* window, std::uintptr_t id) {
  std::shared_ptr<ThreadQueue> q;
  if (window) {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(window)) return false;
    q = window->owner;
  } else {
    q = CurrentQueueShared();
  }
  std::lock_guard<std::mutex> lock(q->mu);
  auto before = q->timers.size();
  q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                 [&](const TimerRec& t) { return t.window == window && t.id == id; }),
                  q->timers.end());
  // Remove already-queued timer messages too.
  return q->timers.size() != before;
}

namespace detail {
void ForgetWindowInQueue(Window* w) {
  auto q = w->owner;
  std::lock_guard<std::mutex> lock(q->mu);
  q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                 [&](const TimerRec& t) { return t.window == w; }),
                  q->timers.end());
  q->posted.erase(
      std::remove_if(q->posted.begin(), q->posted.end(), [&](const PostedMsg& p) { return p.msg.window == w; }),
      q->posted.end());
}
}  // namespace detail

}  // namespace plat

namespace plat::detail {
bool TakeMessage(Msg* msg, Clock::time_point deadline, const std::function<bool()>& stop) {
  ThreadQueue& q = CurrentQueue();
  bool got = false;
  WaitUntil([&] {
    if (stop && stop()) return true;
    got = TryTake(q, msg, nullptr, 0, 0, true);
    return got;
  }, deadline);
  return got;
}
}  // namespace plat::detail

namespace plat::detail {
namespace {
struct LoopAccelerators {
  AccelTable* accel = nullptr;
  Window* window = nullptr;
};
thread_local std::vector<LoopAccelerators> tLoopAccelerators;
// Serves of queued input nested in each other: a served click may open a
// modal loop in which the user presses a control again.
thread_local int tInputServeDepth = 0;
thread_local int tQueuedInputTurns = 0;
constexpr int kMaxInputServeDepth = 8;

bool IsInputMessage(unsigned m) {
  return (m >= kWmKeyDown && m <= kWmSysChar) || (m >= kWmMouseMove && m <= kWmMouseWheel) || m == kWmMouseLeave;
}

// Seq of the newest input message in the queue, 0 when none waits.
std::uint64_t NewestQueuedInput(ThreadQueue& q) {
  std::lock_guard<std::mutex> lock(q.mu);
  for (auto it = q.posted.rbegin(); it != q.posted.rend(); ++it)
    if (IsInputMessage(it->msg.message)) return it->seq;
  return 0;
}
}  // namespace

void PushLoopAccelerators(AccelTable* accel, Window* window) { tLoopAccelerators.push_back({accel, window}); }
void PopLoopAccelerators() {
  if (!tLoopAccelerators.empty()) tLoopAccelerators.pop_back();
}

QueuedInputTurn::QueuedInputTurn() { ++tQueuedInputTurns; }
QueuedInputTurn::~QueuedInputTurn() { --tQueuedInputTurns; }

void ServeQueuedInput() {
  if (!gGui || !IsGuiThread() || tInputServeDepth >= kMaxInputServeDepth || tQueuedInputTurns > 0) return;
  ThreadQueue& q = *gGui;
  std::uint64_t last = NewestQueuedInput(q);
  if (last == 0) return;
  ++tInputServeDepth;
  // Only messages posted before the press are served: later ones (posted
  // while a served message ran a loop of its own) come after it. Every pass
  // takes one of them, so the loop ends.
  for (;;) {
    Msg m;
    {
      std::lock_guard<std::mutex> lock(q.mu);
      if (q.posted.empty() || q.posted.front().seq > last) break;
      m = q.posted.front().msg;
      Taken(q.posted.front());
      q.posted.pop_front();
    }
    const LoopAccelerators keys = tLoopAccelerators.empty() ? LoopAccelerators{} : tLoopAccelerators.back();
    if (keys.accel && keys.window && TranslateAccelerator(keys.window, keys.accel, &m)) continue;
    if (TranslateMessage(&m)) {
      // The key's character belongs before the press as well.
      std::lock_guard<std::mutex> lock(q.mu);
      last = q.postSeq;
    }
    DispatchMessage(&m);
  }
  --tInputServeDepth;
}
}  // namespace plat::detail
