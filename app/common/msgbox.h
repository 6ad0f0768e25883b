// The message-box service: the one way code of the program, on any thread,
// shows a message box. The box is always shown on the GUI thread, owned by
// the main window; every message is also written to the session log, and
// silent mode turns boxes into status lines.
#pragma once

#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/result.h"
#include "platform/window.h"

namespace app {

inline constexpr size_t kMessageBoxTextLimit = 2047;

// The heap record handed to the main window with message 1029.
struct MessageBoxRequest {
  std::u16string text;     // at most 2047 characters
  std::u16string caption;  // at most 2047 characters
  unsigned flags = 0;
  plat::MessageBoxWithdrawal withdrawal;  // the asker may take the box back
};

// The answer (IDOK, IDYES, ...); 0 when live video runs and the box was
// posted, and 0 (no answer, the box not shown, the text still logged) once
// the main window is gone or when it goes while the box waits; 5
// (IDIGNORE) in silent mode.
int App_MessageBox(plat::Window* owner, const char* text, const char* caption, unsigned flags);
// The same with UTF-16 texts; a posted box gives 5.
int App_MessageBoxW(plat::Window* owner, const char16_t* text, const char16_t* caption, unsigned flags);
// As App_MessageBox, for a question another thread may take back (a
// stopped run's): once `withdrawal` is withdrawn the box closes, or never
// shows, and answers as dismissed (No for a yes/no question, OK for OK
// alone, Cancel otherwise).
int App_MessageBoxWithdrawable(plat::Window* owner, const char* text, const char* caption, unsigned flags,
                               const plat::MessageBoxWithdrawal& withdrawal);
// Always posts (never waits for the GUI thread): 0, or 5 in silent mode.
int App_MessageBoxPosted(plat::Window* owner, const char* text, const char* caption, unsigned flags);
int App_MessageBoxForward(plat::Window* owner, const char* text, const char* caption, unsigned flags);

// While one lives on a thread, the boxes that thread asks for are not
// shown: their texts are collected (and still logged) and each box answers
// as if dismissed: OK for a box with OK alone, No for a yes/no question,
// Cancel otherwise. For requests from a peer that may be unattended.
class MessageBoxCapture {
 public:
  MessageBoxCapture();
  ~MessageBoxCapture();
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;
  // The texts in the order asked (UTF-8).
  const std::vector<std::string>& texts() const { return texts_; }
  // Takes the box; its answer.
  int Take(const std::string& text, unsigned flags);

 private:
  MessageBoxCapture* previous_;
  std::vector<std::string> texts_;
};

// Main-window side of message 1029: shows the record's box and returns the
// answer, freeing a posted record; 0 without showing for a null record, one
// already freed by App_EndMessageBoxes, or once the main window is gone.
plat::LResult App_ShowRequestedMessageBox(plat::LParam record);
// Called as the main window is destroyed: frees the posted boxes still
// queued for it and marks it gone (Session_IsMainWindowGone), so that from
// then on no box is shown until a new main window is set.
void App_EndMessageBoxes();

// The reporting forms of the log: append, and when the write fails show
// "Unable to open log file: <path>" (logging is off by then). 1 written, 0
// not (logging off or failed).
int Log_AppendEntry(plat::Window* owner, const char* text, const char* caption);
int Log_AppendEntryW(plat::Window* owner, const char16_t* text, const char16_t* caption);
// Shows the failure text of a log or file result as an "ERROR!" box; does
// nothing for success.
void App_ReportFailure(plat::Window* owner, const plat::Outcome& outcome);

// Silent mode (the user-interface customisation setting, also restored from
// setup and program files).
void App_SetSilentMode(int on);
int App_IsSilentMode();

}  // namespace app
