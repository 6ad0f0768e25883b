// Message boxes.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

namespace plat {

inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbRetryCancel = 0x5;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbDefButton2 = 0x100;
inline constexpr unsigned kMbDefButton3 = 0x200;
inline constexpr unsigned kMbApplModal = 0x0;
inline constexpr unsigned kMbSystemModal = 0x1000;
inline constexpr unsigned kMbTaskModal = 0x2000;
inline constexpr unsigned kMbTopMost = 0x40000;
inline constexpr unsigned kMbSetForeground = 0x10000;

// Lets any thread take back a box another thread asks with it: a box
// withdrawn while open closes as Escape would close it, and one withdrawn
// before it opens never shows. Copies share one state; once withdrawn it
// stays so.
class MessageBoxWithdrawal {
 public:
  MessageBoxWithdrawal();
  void Withdraw();
  bool Withdrawn() const;

  struct State;
  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

// Shows a box and returns the pressed button (kIdOk, kIdCancel, kIdYes,
// kIdNo, ...); closing it with Escape or its close box gives kIdCancel
// when the box has a cancel button. Callable from any thread: the box is
// shown on the GUI thread and the caller waits. Under the test driver's
// responder it asks the script instead (kind "messagebox"). With a
// withdrawal, a withdrawn box answers what Escape would.
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags);
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags,
               const MessageBoxWithdrawal& withdrawal);
int MessageBoxW(Window* owner, const std::u16string& text, const std::u16string& caption, unsigned flags);
int MessageBoxW(Window* owner, const std::u16string& text, const std::u16string& caption, unsigned flags,
                const MessageBoxWithdrawal& withdrawal);
// Sounds the desktop's alert (every kind, kMbIconError .. kMbOk, the same).
bool MessageBeep(unsigned kind);

}  // namespace plat
