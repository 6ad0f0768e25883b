// Device choice: binding by name, the device-choice dialog's logic over its
// controls, and the dialog itself on the windowing layer.
#include <string>

#include "capture/device_choice.h"
#include "capture_fixture.h"
#include "platform/controls.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace {

using captest::CaptureWithDialogs;

// Records what the dialog logic does to its window.
class FakeView : public nxrcap::ChooseDeviceView {
 public:
  void CenterOnScreen() override { centred = true; }
  // Inserts at the given position as a list box would, so names put in the wrong order show up in
  // items. The position must lie between 0 and the present size.
  void InsertName(int position, const std::string& name) override {
    items.insert(items.begin() + position, name);
  }
  void SetSelection(int position) override { selection = position; }
  int Selection() override { return selection; }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    messages.push_back(caption + ": " + text);
  }
  void End(std::intptr_t value) override { ended = value; }

  bool centred = false;
  std::vector<std::string> items;
  int selection = -1;
  std::vector<std::string> messages;
  // Stands for a dialog still open. The logic ends with -1, 0 or a device number, so -99 cannot be
  // mistaken for a result.
  std::intptr_t ended = -99;
};

TEST(ChooseDeviceLogic, InitListsEveryNameAndSelectsTheFirst) {
  FakeView view;
  // The empty name must be listed too: a list position doubles as the device number, and skipping
  // it would move "C" from 2 to 1.
  nxrcap::ChooseDeviceModel model{{"A", "", "C"}, {}};
  EXPECT_TRUE(nxrcap::ChooseDeviceOnInit(model, view));
  EXPECT_TRUE(view.centred);
  EXPECT_EQ(view.items, (std::vector<std::string>{"A", "", "C"}));
  EXPECT_EQ(view.selection, 0);
}

TEST(ChooseDeviceLogic, OkRefusesADeviceInUseAndKeepsTheDialogOpen) {
  // Selecting 1 with device 1 in use is refused and leaves ended at -99; with only device 0 in use
  // it ends with 1. No selection, -1, is not refused and ends with -1.
  struct Case {
    int selection;
    std::vector<int> inUse;
    bool refused;
    std::intptr_t ended;
  } cases[] = {
      {1, {1}, true, -99}, {2, {0, 2}, true, -99}, {1, {0}, false, 1}, {-1, {0}, false, -1},
  };
  for (const Case& c : cases) {
    FakeView view;
    view.selection = c.selection;
    nxrcap::ChooseDeviceModel model{{"A", "B", "C"}, c.inUse};
    // The result says that the command was handled, so it is true for a refusal as well.
    EXPECT_TRUE(nxrcap::ChooseDeviceOnCommand(model, view, nxrcap::kIdOk));
    EXPECT_EQ(view.messages.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(view.messages[0], "Error: This DirectX has already been selected.");
    }
    EXPECT_EQ(view.ended, c.ended);
  }
}

TEST(ChooseDeviceLogic, CancelPicksDeviceZeroOnlyWhenThereAreDevices) {
  FakeView some, none;
  EXPECT_TRUE(nxrcap::ChooseDeviceOnCommand({{"A", "B"}, {}}, some, nxrcap::kIdCancel));
  EXPECT_EQ(some.ended, 0);
  EXPECT_TRUE(nxrcap::ChooseDeviceOnCommand({{}, {}}, none, nxrcap::kIdCancel));
  EXPECT_EQ(none.ended, -1);
  FakeView other;
  // An id that is neither OK nor Cancel is reported as not handled.
  EXPECT_FALSE(nxrcap::ChooseDeviceOnCommand({{"A"}, {}}, other, 500));
}

// The real dialog, driven through the windowing layer's test driver.
class ChooseDevice : public CaptureWithDialogs {
 protected:
  int dialogs = 0;
};

TEST_F(ChooseDevice, AUniqueNameBindsWithoutTheDialog) {
  Start(Named({"Left", "Right"}));
  // No dialog is expected here. If one did open, Cancel would close it instead of leaving the test
  // stuck, and the counter would give it away.
  plat::test::OnDialog(nxrcap::kChooseDeviceTemplate, [this](plat::Window* dialog) {
    ++dialogs;
    plat::test::Click(plat::test::Control(dialog, nxrcap::kIdCancel));
  });
  int number = -1;
  ASSERT_EQ(DirectXInitDeviceSpecifiedByName(nullptr, nullptr, "Right", &number), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(dialogs, 0);
}

TEST_F(ChooseDevice, ASharedNameOpensTheDialogAndAnUsedDeviceIsRefused) {
  Start(Named({"Cam", "Cam", "Other"}));
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(2), 0);  // slot 0 uses device 2
  std::vector<std::string> listed;
  // Queued before the dialog opens, because the refusal's message box comes up inside the OK click
  // below and needs its answer ready.
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::OnDialog(nxrcap::kChooseDeviceTemplate, [&](plat::Window* dialog) {
    ++dialogs;
    plat::Window* list = plat::test::Control(dialog, nxrcap::kChooseDeviceList);
    // The list holds every device, "Other" included, and not just the two that share the name.
    // Position 2 is therefore the device already bound to slot 0.
    listed = plat::test::Items(list);
    plat::test::Select(list, 2);
    plat::test::Click(plat::test::Control(dialog, nxrcap::kIdOk));
    // Refused: the dialog is still there; pick device 1 instead.
    EXPECT_TRUE(plat::IsWindow(dialog));
    plat::test::Select(list, 1);
    // Device 1 is free, so this OK closes the dialog, and the number returned is the position
    // selected.
    plat::test::Click(plat::test::Control(dialog, nxrcap::kIdOk));
  });
  int number = -1;
  ASSERT_EQ(DirectXInitDeviceSpecifiedByName(nullptr, nullptr, "Cam", &number), 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(listed, (std::vector<std::string>{"Cam", "Cam", "Other"}));
  EXPECT_EQ(number, 1);
  std::vector<plat::ScriptedRequest> requests = plat::test::Requests();
  // One request means one refusal: the second OK raised no message.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, "Error");
  EXPECT_EQ(requests[0].text, "This DirectX has already been selected.");
}

TEST_F(ChooseDevice, CancelBindsDeviceZeroAndNoDevicesGive813) {
  Start(Named({"Cam", "Cam"}));
  plat::test::OnDialog(nxrcap::kChooseDeviceTemplate, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, nxrcap::kIdCancel));
  });
  int number = -1;
  // No name is given, so the dialog decides; Cancel with devices present picks device 0.
  ASSERT_EQ(DirectXInitDeviceSpecifiedByName(nullptr, nullptr, nullptr, &number), 0);
  EXPECT_EQ(number, 0);
  // Slot 0 is released before the simulated devices are replaced by an empty set.
  ASSERT_EQ(DirectXShutdownDevice(0), 0);

  Start({});
  EXPECT_EQ(DirectXInitDeviceSpecifiedByName(nullptr, nullptr, "Cam", &number), kCapNoDevice);
}

}  // namespace
