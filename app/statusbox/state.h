// The status box's module state, shared by statusbox.cpp and popout.cpp.
//
// `lock` covers the two lines, the ring, the strip geometry and colours and
// the remembered text folder; `popOutForm` is an atomic; the pop-out
// window's fields belong to the GUI thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "nxr/types.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "statusbox/statusbox.h"

namespace app {

struct StatusBoxState {
  std::mutex lock;
  std::u16string current, previous;
  StatusArea area;
  RgbColor textColor{0, 0, 0};
  RgbColor backgroundColor{255, 255, 255};
  // The ring: kHistoryCapacity entries of kHistoryEntryLimit + 1 units.
  std::vector<char16_t> ring;
  std::vector<int> lengths;
  int count = 0, start = 0;
  int ready = 0;
  std::string textFolder;
  std::atomic<bool> popOutForm{false};

  // GUI thread.
  std::atomic<plat::Window*> popOut{nullptr};  // posted to from any thread
  int created = 0;
  int x = 0, y = 0, width = 0, height = 0;  // remembered window position and size
  int lockedX = 0, lockedY = 0;
  int firstShow = 1;
  int clientWidth = 0, clientHeight = 0;
  int charWidth = 8, charHeight = 16;
  int widest = 160;
  plat::Menu* floatingMenu = nullptr;

  void SetEntry(int slot, std::u16string_view text);
  std::u16string_view Entry(int slot) const;
  std::u16string_view EntryByAge(int i) const;  // 0 = oldest
};

StatusBoxState& StatusBox();

}  // namespace app
