// Message-box service: requests travel to the GUI thread as heap records
// with message 1029; while live video runs they are posted so that the
// live thread never waits for the user.
#include "common/msgbox.h"

#include <atomic>
#include <memory>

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

enum class Delivery { kSendUnlessLive, kAlwaysPost };

// Returns the answer, or -1 when the request was posted.
int Deliver(std::unique_ptr<MessageBoxRequest> request, Delivery delivery) {
  plat::Window* main = App_MainWindow();
  bool post = delivery == Delivery::kAlwaysPost || Session_IsLiveVideoOn();
  if (main == nullptr) {
    // Before the main window exists (or after it is gone) there is nobody to
    // hand the record to: show it here; the platform runs it on the GUI thread.
    return plat::MessageBoxW(nullptr, request->text, request->caption, request->flags, request->withdrawal);
  }
  if (post) {
    MessageBoxRequest* raw = request.release();
    if (!plat::PostMessage(main, kMsgMessageBox, 0, reinterpret_cast<plat::LParam>(raw))) delete raw;
    return -1;
  }
  return static_cast<int>(plat::SendMessage(main, kMsgMessageBox, 0, reinterpret_cast<plat::LParam>(request.release())));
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
  std::unique_ptr<MessageBoxRequest> request(reinterpret_cast<MessageBoxRequest*>(record));
  if (!request) return 0;
  return plat::MessageBoxW(App_MainWindow(), request->text, request->caption, request->flags, request->withdrawal);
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
