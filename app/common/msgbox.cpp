// Message-box service: requests travel to the GUI thread as heap records
// with message 1029; while live video runs they are posted so that the
// live thread never waits for the user.
//
// Who owns a record: a posted one belongs to the list below until the main
// window takes it or is destroyed, when the list frees what is still
// queued; a sent one stays its sender's, who waits for the answer (0 when
// the window goes first). The main window reads only records on the list,
// so a message whose record was already freed is passed over.
#include "common/msgbox.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "common/log.h"
#include "common/messages.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "common/textconv.h"
#include "platform/msgbox.h"

namespace app {
namespace {

std::atomic<int> gSilentMode{0};
thread_local MessageBoxCapture* tCapture = nullptr;

struct OnTheWay {
  std::mutex mutex;
  std::vector<std::unique_ptr<MessageBoxRequest>> posted;
  std::vector<const MessageBoxRequest*> sent;
};

OnTheWay& Boxes() {
  static OnTheWay boxes;
  return boxes;
}

enum class Delivery { kSendUnlessLive, kAlwaysPost };

// Returns the answer, 0 when the box cannot be shown any more (shut-down
// has begun, or the main window went while the sender waited), or -1 when
// the request was posted.
int Deliver(std::unique_ptr<MessageBoxRequest> request, Delivery delivery) {
  plat::Window* main = App_MainWindow();
  bool post = delivery == Delivery::kAlwaysPost || Session_IsLiveVideoOn();
  OnTheWay& boxes = Boxes();
  if (main == nullptr) {
    if (Session_IsMainWindowGone()) return 0;
    // Before the main window exists there is nobody to hand the record to:
    // show it here; the platform runs it on the GUI thread.
    return plat::MessageBoxW(nullptr, request->text, request->caption, request->flags, request->withdrawal);
  }
  MessageBoxRequest* raw = request.get();
  {
    std::lock_guard<std::mutex> hold(boxes.mutex);
    if (Session_IsMainWindowGone()) return 0;
    if (post) boxes.posted.push_back(std::move(request));
    else boxes.sent.push_back(raw);
  }
  if (post) {
    if (!plat::PostMessage(main, kMsgMessageBox, 0, reinterpret_cast<plat::LParam>(raw))) {
      std::lock_guard<std::mutex> hold(boxes.mutex);
      std::erase_if(boxes.posted, [&](const auto& p) { return p.get() == raw; });
    }
    return -1;
  }
  // A window that is gone, or goes before it serves the message, answers 0
  // without reading the record.
  const auto answer = plat::SendMessage(main, kMsgMessageBox, 0, reinterpret_cast<plat::LParam>(raw));
  std::lock_guard<std::mutex> hold(boxes.mutex);
  std::erase(boxes.sent, raw);
  return static_cast<int>(answer);
}

std::unique_ptr<MessageBoxRequest> MakeRequest(std::u16string text, std::u16string caption, unsigned flags) {
  auto request = std::make_unique<MessageBoxRequest>();
  request->text = CutText(text, kMessageBoxTextLimit);
  request->caption = CutText(caption, kMessageBoxTextLimit);
  request->flags = flags;
  return request;
}

int Narrow(plat::Window* owner, const char* text, const char* caption, unsigned flags, Delivery delivery,
           const plat::MessageBoxWithdrawal* withdrawal = nullptr) {
  const char* t = text ? text : "";
  const char* c = caption ? caption : "";
  int result;
  if (tCapture != nullptr) {
    result = tCapture->Take(t, flags);
  } else if (gSilentMode.load()) {
    StatusLines_Post(Utf8ToUtf16(c));
    StatusLines_Post(Utf8ToUtf16(t));
    StatusLines_Repaint();
    result = plat::kIdIgnore;
  } else {
    std::unique_ptr<MessageBoxRequest> request = MakeRequest(Utf8ToUtf16(t), Utf8ToUtf16(c), flags);
    if (withdrawal) request->withdrawal = *withdrawal;
    result = Deliver(std::move(request), delivery);
    if (result < 0) result = 0;
  }
  Log_AppendEntry(owner, t, c);
  return result;
}

}  // namespace

int App_MessageBox(plat::Window* owner, const char* text, const char* caption, unsigned flags) {
  return Narrow(owner, text, caption, flags, Delivery::kSendUnlessLive);
}

int App_MessageBoxWithdrawable(plat::Window* owner, const char* text, const char* caption, unsigned flags,
                               const plat::MessageBoxWithdrawal& withdrawal) {
  return Narrow(owner, text, caption, flags, Delivery::kSendUnlessLive, &withdrawal);
}

int App_MessageBoxPosted(plat::Window* owner, const char* text, const char* caption, unsigned flags) {
  return Narrow(owner, text, caption, flags, Delivery::kAlwaysPost);
}

int App_MessageBoxForward(plat::Window* owner, const char* text, const char* caption, unsigned flags) {
  return App_MessageBox(owner, text, caption, flags);
}

int App_MessageBoxW(plat::Window* owner, const char16_t* text, const char16_t* caption, unsigned flags) {
  std::u16string t = text ? text : u"";
  std::u16string c = caption ? caption : u"";
  int result;
  if (tCapture != nullptr) {
    result = tCapture->Take(Utf16ToUtf8(t), flags);
  } else if (gSilentMode.load()) {
    StatusLines_Post(c);
    StatusLines_Post(t);
    StatusLines_Repaint();
    result = plat::kIdIgnore;
  } else {
    result = Deliver(MakeRequest(t, c, flags), Delivery::kSendUnlessLive);
    if (result < 0) result = plat::kIdIgnore;
  }
  Log_AppendEntryW(owner, t.c_str(), c.c_str());
  return result;
}

MessageBoxCapture::MessageBoxCapture() : previous_(tCapture) { tCapture = this; }
MessageBoxCapture::~MessageBoxCapture() { tCapture = previous_; }

int MessageBoxCapture::Take(const std::string& text, unsigned flags) {
  texts_.push_back(text);
  switch (flags & 0xF) {
    case plat::kMbOk: return plat::kIdOk;
    case plat::kMbYesNo: return plat::kIdNo;
    default: return plat::kIdCancel;
  }
}

plat::LResult App_ShowRequestedMessageBox(plat::LParam record) {
  auto* asked = reinterpret_cast<MessageBoxRequest*>(record);
  if (!asked) return 0;
  std::unique_ptr<MessageBoxRequest> taken;
  {
    OnTheWay& boxes = Boxes();
    std::lock_guard<std::mutex> hold(boxes.mutex);
    auto posted = std::find_if(boxes.posted.begin(), boxes.posted.end(),
                               [&](const auto& p) { return p.get() == asked; });
    if (posted != boxes.posted.end()) {
      taken = std::move(*posted);
      boxes.posted.erase(posted);
    } else if (std::find(boxes.sent.begin(), boxes.sent.end(), asked) == boxes.sent.end()) {
      return 0;  // freed with its main window
    }
    if (Session_IsMainWindowGone()) return 0;
  }
  return plat::MessageBoxW(App_MainWindow(), asked->text, asked->caption, asked->flags, asked->withdrawal);
}

void App_EndMessageBoxes() {
  std::vector<std::unique_ptr<MessageBoxRequest>> queued;
  OnTheWay& boxes = Boxes();
  std::lock_guard<std::mutex> hold(boxes.mutex);
  Session_SetMainWindowGone();
  queued.swap(boxes.posted);
}

int Log_AppendEntry(plat::Window* owner, const char* text, const char* caption) {
  plat::Result<int> written = Log_Append(text ? text : "", caption ? caption : "");
  if (!written) App_MessageBox(owner, written.error().c_str(), "ERROR!", 0);
  return written ? written.value() : 0;
}

int Log_AppendEntryW(plat::Window* owner, const char16_t* text, const char16_t* caption) {
  plat::Result<int> written = Log_AppendW(text ? text : u"", caption ? caption : u"");
  if (!written) App_MessageBoxW(owner, Utf8ToUtf16(written.error()).c_str(), u"ERROR!", 0);
  return written ? written.value() : 0;
}

void App_ReportFailure(plat::Window* owner, const plat::Outcome& outcome) {
  if (!outcome) App_MessageBoxW(owner, Utf8ToUtf16(outcome.error()).c_str(), u"ERROR!", 0);
}

void App_SetSilentMode(int on) { gSilentMode.store(on ? 1 : 0); }
int App_IsSilentMode() { return gSilentMode.load(); }

}  // namespace app
