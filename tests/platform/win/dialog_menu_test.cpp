// A dialog template can carry a menu: the dialog shows it as a menu bar
// above its client area, and the choices arrive as commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/testdriver.h"

namespace plat {
namespace {

std::vector<WParam> gDialogCommands;

std::intptr_t MenuDialogProc(Window* dlg, unsigned m, WParam wp, LParam) {
  if (m == kWmInitDialog) return 1;
  if (m != kWmCommand) return 0;
  gDialogCommands.push_back(wp);
  if (LoWord(wp) == kIdCancel || LoWord(wp) == 902) EndDialog(dlg, LoWord(wp));
  return 1;
}

TEST(DialogMenuTest, TemplateMenuShowsAsABarAndItsChoicesReachTheDialogProcedure) {
  InitWindowing();
  test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
  RegisterMenuTemplate("MenuDialogMenu", {{"&File", {{"&Reload", 901}, {}, {"&Close", 902}}}});
  DialogTemplate t;
  t.caption = "With menu";
  t.cx = 120;
  t.cy = 60;
  t.items = {PushButton(kIdCancel, "Cancel", 5, 40, 50, 14)};
  RegisterDialogTemplate("PlainDialog", t);
  t.menuName = "MenuDialogMenu";
  RegisterDialogTemplate("MenuDialog", t);

  Rect plain{};
  Window* p = CreateDialogParam(nullptr, "PlainDialog", nullptr, MenuDialogProc, 0);
  ASSERT_NE(p, nullptr);
  GetClientRect(p, &plain);
  EXPECT_EQ(GetMenu(p), nullptr);
  DestroyWindow(p);

  Rect client{};
  test::OnDialog("MenuDialog", [&](Window* dlg) {
    EXPECT_NE(GetMenu(dlg), nullptr);
    GetClientRect(dlg, &client);
    test::ChooseMenu(dlg, {0, 0});
    test::Pump();
    test::ChooseMenu(dlg, {0, 2});
  });
  EXPECT_EQ(DialogBoxParam(nullptr, "MenuDialog", nullptr, MenuDialogProc, 0), 902);
  EXPECT_EQ(gDialogCommands, (std::vector<WParam>{MakeWParam(901, kFromMenu), MakeWParam(902, kFromMenu)}));
  // The bar sits above the template's client area instead of eating it.
  EXPECT_EQ(client.bottom, plain.bottom);
  EXPECT_EQ(client.right, plain.right);

  t.menuName = "NoSuchMenu";
  RegisterDialogTemplate("BadMenuDialog", t);
  EXPECT_EQ(DialogBoxParam(nullptr, "BadMenuDialog", nullptr, MenuDialogProc, 0), -1);
  test::DisableResponder();
}

}  // namespace
}  // namespace plat
