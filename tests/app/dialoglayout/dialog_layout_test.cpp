// Every dialog template the program registers, property-sheet pages
// included, created as the platform lays it out (not shown) with the fonts
// the program ships with: the layout check (platform/layout_check.h) finds
// no text cut or hard against its field, no control crossing a frame or
// the dialog's edge and no two controls overlapping. The counts are
// printed whether or not the check passes.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "frame/resources.h"
#include "platform/dialogs.h"
#include "platform/layout_check.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace {

plat::LResult Plain(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

TEST(DialogLayout, EveryTemplateShowsItsTextsWholeAndNoControlsOverlap) {
  plat::InitWindowing();
  // The templates as start-up registers them.
  app::App_RegisterResources();
  plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
  plat::WindowClass cls;
  cls.name = "DialogLayoutHost";
  cls.proc = &Plain;
  plat::RegisterClass(cls);
  // Pages are child dialogs: they are laid out inside a window of their own.
  plat::Window* host = plat::CreateWindowEx(0, "DialogLayoutHost", "Pages", plat::kWsOverlappedWindow, 0, 0, 1600,
                                            1200, nullptr, 0, nullptr, nullptr);
  ASSERT_NE(host, nullptr);

  const std::vector<std::string> names = plat::DialogTemplateNames();
  ASSERT_GT(names.size(), 50u) << "the program's templates are not registered";
  size_t faults = 0, faulty = 0;
  std::string report;
  for (const std::string& name : names) {
    plat::DialogTemplate t;
    ASSERT_TRUE(plat::FindDialogTemplate(name, &t));
    // No procedure: the template as it stands, before any program code
    // hides, moves or fills a control.
    plat::Window* dialog =
        plat::CreateDialogParam(nullptr, name, (t.style & plat::kWsChild) ? host : nullptr, nullptr, 0);
    if (!dialog) {
      ADD_FAILURE() << name << " could not be created";
      continue;
    }
    const std::vector<plat::test::LayoutFault> found = plat::test::LayoutFaults(dialog);
    plat::DestroyWindow(dialog);
    faults += found.size();
    faulty += found.empty() ? 0 : 1;
    for (const plat::test::LayoutFault& f : found) report += name + " (\"" + t.caption + "\"): " + f.what + "\n";
  }
  plat::DestroyWindow(host);
  plat::test::DisableResponder();
  std::cout << names.size() << " dialog templates, " << faults << " layout faults in " << faulty << " of them\n"
            << report;
  EXPECT_EQ(faults, 0u) << report;
}

}  // namespace
