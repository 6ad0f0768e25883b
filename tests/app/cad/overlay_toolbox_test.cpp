// The Overlay Toolbox's presets: the most-recently-used order behind the
// pinned buttons, removal, the page that follows, the translation of the
// Settings Toolbox's magnification, the .sav file of every
// version gate, the correspondence look-up and the ancillary file that is
// opened without a shell.
#include <filesystem>
#include <fstream>

#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_file.h"
#include "cad/overlay_toolbox_presets.h"
#include "cad_fixture.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "toolwindows/settings_toolbox.h"

namespace app::cadtest {
namespace {

// Gives the button names in position order as UTF-8. Empty names are trimmed only at the end, so a
// gap left between named buttons stays in the list as "" and an index into the result is also a
// button index.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const OverlayToolboxButton& b : DXFOverlayToolbox_State().buttons) out.push_back(Utf16ToUtf8(b.name));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The toolbox state, its settings, the overlay kind and the run state are reached through free
// functions and outlive a test, so each test starts by setting them back to known values.
class OverlayToolbox : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    DXFOverlayToolbox_State() = OverlayToolboxState{};
    DXFOverlayToolbox_SetSettings(OverlayToolboxSettings{});
    LiveImageOverlay_SetKind(kOverlayNone);
    Session_SetRunState(0);
  }
  // The program hooks go too, because a test may install lambdas that hold references to its own
  // local variables, which are gone once the test body returns.
  void TearDown() override {
    DXFOverlayToolbox_State() = OverlayToolboxState{};
    DXFOverlayToolbox_SetProgramHooks({});
    CadTest::TearDown();
  }
  // Buttons P1..Pn at positions 1..n, drawings that are not there (a press
  // then shows the missing file and changes only the order).
  void Fill(int n) {
    // Counts down because each call inserts at the first unpinned position and pushes the earlier
    // ones back. Fill(3) gives P3, then P2 P3, then P1 P2 P3. The last insertion also leaves the
    // first unpinned button active.
    for (int k = n; k >= 1; --k)
      DXFOverlayToolbox_SetButton(Utf8ToUtf16((root / ("P" + std::to_string(k) + ".dxf")).string()).c_str(), 0, "",
                                  0, 0, 0, 0, -1);
  }
};

// With -1 as the last argument, SetButton inserts the drawing instead of filling a given position.
// The newest one comes first behind the pinned buttons, and its name is the file name without
// folder, for either kind of slash, and without extension in any case.
TEST_F(OverlayToolbox, SetButtonNamesTheDrawingAndInsertsBehindThePinned) {
  DXFOverlayToolbox_SetButton(u"C:\\parts\\Bracket.DxF", 0, "", 0, 0, 0, 0, -1);
  DXFOverlayToolbox_SetButton(u"/home/u/plate.dxf", 0, "", 0, 0, 0, 0, -1);
  DXFOverlayToolbox_SetButton(u"noext", 0, "", 0, 0, 0, 0, -1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"noext", "plate", "Bracket"}));
  const OverlayToolboxState& s = DXFOverlayToolbox_State();
  EXPECT_EQ(s.buttons[2].dxfFile, u"C:\\parts\\Bracket.DxF") << "the stored path keeps its extension";
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(s.currentDxfPath, u"noext");

  // Two pinned: a new drawing goes to position 3, and position 40's drops.
  DXFOverlayToolbox_State().pinned = 2;
  // Pinned buttons hold indexes 0 and 1, which leaves 40 - 2 = 38 positions for the 40 insertions.
  // The last 38 inserted, P38 down to P1, are the ones that remain.
  Fill(40);
  EXPECT_EQ(Names().size(), 40u);
  EXPECT_EQ(Names()[0], "noext");
  EXPECT_EQ(Names()[1], "plate");
  EXPECT_EQ(Names()[2], "P1");
  EXPECT_EQ(Names()[39], "P38") << "P39, P40 and Bracket fell off the end";
  // The active index is zero-based, so position 3 is index 2, the same number as the count of
  // pinned buttons.
  EXPECT_EQ(s.active, 2);
}

TEST_F(OverlayToolbox, AnInsertionWithEveryPositionPinnedStoresNothing) {
  Fill(40);
  const std::vector<std::string> before = Names();
  DXFOverlayToolbox_State().pinned = 40;
  DXFOverlayToolbox_SetButton(u"/x/new.dxf", 0, "", 0, 0, 0, 0, -1);
  EXPECT_EQ(Names(), before);
  // Fill had left button 0 active. The insertion that found no room still ends with no active
  // button, so the new drawing is not mistaken for one that has a button.
  EXPECT_EQ(DXFOverlayToolbox_GetActiveButton(), -1);
}

TEST_F(OverlayToolbox, PressingBringsTheButtonFirstBehindThePinned) {
  Fill(10);
  // Index 6 holds P7. It moves to index 0, P1 to P6 each shift back by one, and P8 to P10 keep
  // their places because they were behind it.
  DXFOverlayToolbox_PressButton(nullptr, 6);
  EXPECT_EQ(Names(), (std::vector<std::string>{"P7", "P1", "P2", "P3", "P4", "P5", "P6", "P8", "P9", "P10"}));
  EXPECT_EQ(DXFOverlayToolbox_GetActiveButton(), 0);
  // The drawing does not exist, so loading fails with a message. The reordering and the new active
  // index stand all the same.
  const std::string missing = (root / "P7.dxf").string();
  EXPECT_TRUE(Shown("ERROR!", "Cannot open file " + missing + "\nError reading file")) << BoxTexts();

  // The first unpinned one stays where it is.
  DXFOverlayToolbox_State().pinned = 2;
  // The order is now P7, P1, P2 and so on. Index 2 equals the pinned count, so P2 already sits
  // where a press would move it.
  DXFOverlayToolbox_PressButton(nullptr, 2);
  EXPECT_EQ(Names()[2], "P2");
  EXPECT_EQ(DXFOverlayToolbox_GetActiveButton(), 2);
  // A pinned one stays too.
  DXFOverlayToolbox_PressButton(nullptr, 1);
  EXPECT_EQ(Names()[1], "P1");
  EXPECT_EQ(DXFOverlayToolbox_GetActiveButton(), 1);

  // Refused while a program runs; an empty button does nothing.
  Session_SetRunState(1);
  DXFOverlayToolbox_PressButton(nullptr, 5);
  EXPECT_TRUE(Shown("ERROR!", "You cannot carry out this operation while a program is running."));
  Session_SetRunState(0);
  // Fill named ten buttons, so index 20 is empty.
  DXFOverlayToolbox_PressButton(nullptr, 20);
  // Still 1 from the pinned press above: neither the refused press nor the empty one moved the
  // active index.
  EXPECT_EQ(DXFOverlayToolbox_GetActiveButton(), 1);
}

// The page is kept as the index of its first button, not as a page number. P31 moves from index 30
// to index 21, the first unpinned one, and the page starting at 20 is the one that contains it.
TEST_F(OverlayToolbox, APressShowsThePageOfTheFirstUnpinnedButton) {
  Fill(40);
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  s.displayed = 40;
  s.pinned = 21;
  s.page = 0;
  DXFOverlayToolbox_PressButton(nullptr, 30);
  EXPECT_EQ(s.page, 20);
  EXPECT_EQ(Names()[21], "P31");
  EXPECT_EQ(s.active, 21);
  // The current path follows the button to its new index, even though the drawing itself could not
  // be opened.
  EXPECT_EQ(s.currentDxfPath, s.buttons[21].dxfFile);
}

// A pinned button keeps its position when removed, so the other pinned ones do not move under the
// user. An unpinned removal closes the gap, and then the active index must be corrected to go on
// meaning the same button.
TEST_F(OverlayToolbox, RemovingClearsPinnedInPlaceAndClosesUpTheOthers) {
  Fill(10);
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  s.pinned = 3;
  // Makes index 5, which is P6, active without reordering anything. The removals below are traced
  // against this button.
  DXFOverlayToolbox_SetActiveButton(5);
  DXFOverlayToolbox_RemoveButton(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"P1", "", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"}));
  EXPECT_EQ(s.active, 5) << "a pinned removal moves nothing";

  // P4 goes and everything behind it moves up by one, so P6 and the active index both go from 5 to
  // 4.
  DXFOverlayToolbox_RemoveButton(3);  // unpinned, before the active one
  EXPECT_EQ(Names(), (std::vector<std::string>{"P1", "", "P3", "P5", "P6", "P7", "P8", "P9", "P10"}));
  EXPECT_EQ(s.active, 4);
  EXPECT_EQ(Names()[s.active], "P6") << "the active index follows its button";

  // Index 6 is now P8, which lies behind the active P6, so no correction is needed.
  DXFOverlayToolbox_RemoveButton(6);  // after the active one
  EXPECT_EQ(s.active, 4);
  DXFOverlayToolbox_RemoveButton(4);  // the active one itself
  EXPECT_EQ(s.active, -1);

  // An active pinned button that is cleared is no longer active.
  DXFOverlayToolbox_SetActiveButton(0);
  DXFOverlayToolbox_RemoveButton(0);
  EXPECT_EQ(s.active, -1);
}

TEST_F(OverlayToolbox, CopyAndClearLeaveTheToolboxLayoutAlone) {
  Fill(3);
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  // Values that differ from an empty button's, so that the comparison after the copy cannot pass
  // by comparing two untouched buttons.
  s.buttons[0].stageLocked = 1;
  s.buttons[0].stageX = 4.5f;
  s.pinned = 2;
  s.displayed = 20;
  DXFOverlayToolbox_CopyButton(0, 5);
  EXPECT_EQ(s.buttons[5], s.buttons[0]);
  DXFOverlayToolbox_ClearButton(5);
  EXPECT_EQ(s.buttons[5], OverlayToolboxButton{});
  // An empty button is not all zeros: its centre mode is 1. Clearing must therefore assign a
  // default button and not zero the fields.
  EXPECT_EQ(s.buttons[5].centreMode, 1);
  // Clears the buttons and the active index only. The pinned count and the number of buttons
  // displayed belong to the layout and survive.
  DXFOverlayToolbox_ClearAllButtons();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(s.pinned, 2);
  EXPECT_EQ(s.displayed, 20);
  EXPECT_EQ(s.active, -1);
}

// The comparison ignores case but neither trims blanks nor accepts a prefix, so "NONE " and "NON"
// are ordinary texts.
TEST_F(OverlayToolbox, NoneIsExactlyFourLettersInAnyCase) {
  const struct {
    const char* text;
    int none;
  } cases[] = {{"NONE", 1}, {"none", 1}, {"NoNe", 1}, {"NONE ", 0}, {" NONE", 0}, {"NON", 0}, {"", 0}, {"N0NE", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DXFOverlayToolbox_IsNone(c.text), c.none) << "'" << c.text << "'";
    // The narrow and the wide check have to agree on each text, because file fields come in both
    // forms.
    EXPECT_EQ(DXFOverlayToolbox_IsNoneW(Utf8ToUtf16(c.text).c_str()), c.none) << "'" << c.text << "'";
  }
}

TEST_F(OverlayToolbox, StoredPlacementGoesToTheSlotOfTheKind) {
  Fill(2);
  // Each value that is compared below is exact in binary, so the float comparisons need no
  // tolerance. Distinct values would also show two fields being swapped.
  CadOverlayPlacement p;
  p.translationX = 0.25f;
  p.translationY = -0.5f;
  p.rotation = 12;
  p.translationRefX = 0.125f;
  p.rotationRef = 3;
  p.mirror = 1;
  p.centreMode = 2;
  p.userCentreX = 7;
  DXFOverlay_SetPlacement(p);
  DXFOverlay_SetStageOffset(1.5f, 2.5f);
  DXFOverlay_StorePlacement(kOverlayCrosshair, 1);
  DXFOverlay_StorePlacement(kOverlayImage, 1);
  const OverlayToolboxState& s = DXFOverlayToolbox_State();
  // The slots for the crosshair and the image keep only translation and rotation. The button index
  // passed along with these kinds is ignored, as the untouched button 1 shows.
  EXPECT_EQ(s.crosshair, (ToolboxPlacementSlot{0.25f, -0.5f, 12}));
  EXPECT_EQ(s.second, (ToolboxPlacementSlot{0.25f, -0.5f, 12}));
  EXPECT_EQ(s.buttons[1].translationX, 0) << "only kind 22 writes a button";
  DXFOverlay_StorePlacement(kOverlayCad, 1);
  // The stage offset is stored by its own call; StorePlacement does not carry it.
  DXFOverlay_StoreStageOffset(kOverlayCad, 1);
  // An index of -1 means no button. The call comes before the checks so that they also show button
  // 1 unchanged by it.
  DXFOverlay_StorePlacement(kOverlayCad, -1);
  const OverlayToolboxButton& b = s.buttons[1];
  EXPECT_EQ(b.translationX, 0.25f);
  EXPECT_EQ(b.rotation, 12);
  EXPECT_EQ(b.translationRefX, 0.125f);
  EXPECT_EQ(b.rotationRef, 3);
  EXPECT_EQ(b.mirrored, 1);
  EXPECT_EQ(b.centreMode, 2);
  EXPECT_EQ(b.userCentreX, 7);
  EXPECT_EQ(b.stageOffsetX, 1.5f);
  EXPECT_EQ(b.stageOffsetY, 2.5f);
  // The offset lives outside the toolbox state, and this fixture's own SetUp and TearDown do not
  // reset it.
  DXFOverlay_ResetStageOffset();
}

// With the multi-magnification lens, the drawing of a preset takes the
// translation kept for the magnification the current Settings Toolbox
// set-up chose; without such a set-up, the preset's own.
TEST_F(OverlayToolbox, ThePresetTakesTheTranslationOfTheSettingsToolboxMagnification) {
  // A real drawing with one line is needed here, since applying the preset must get through
  // without a message box.
  const std::string path = Write("part.dxf", DxfFile(Entity("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}})));
  DXFOverlayToolbox_SetButton(Utf8ToUtf16(path).c_str(), 0, "", 0, 0, 0, 0, -1);
  MultiMag_Settings().enabled = 1;
  MultiMagParcentrality_SetCorrectionEnabled(1);  // the preset hands its magnifications' translations back
  SettingsToolboxButton setup;
  setup.holdsSetup = 1;
  setup.selectsMagnification = 1;
  setup.magnification = 1;
  // Button 6 holds a set-up that selects magnification 1. It has no effect on the overlay until it
  // is made the current button in the loop below.
  SettingsToolbox_SetButton(6, setup);
  // The first pass has no current set-up and expects the preset's own translation, 0.5 and 0.25.
  // The second has button 6 current and expects the pair kept for magnification 1, 0.002 and
  // -0.003.
  for (const int current : {-1, 6}) {
    SettingsToolbox_SetCurrentButton(current);
    // Written again on each pass so that the second does not depend on what applying the preset in
    // the first left in the button.
    OverlayToolboxButton& b = DXFOverlayToolbox_State().buttons[0];
    b.translationX = 0.5f;
    b.translationY = 0.25f;
    // The six values are X and Y pairs, one per magnification, so magnification m uses indexes 2m
    // and 2m + 1. For m = 1 these are 2 and 3.
    b.magnificationTranslations[2] = 0.002f;  // magnification 1
    b.magnificationTranslations[3] = -0.003f;
    // Clears the placement on show, so the translation checked below can only have come from
    // applying the button.
    DXFOverlay_SetPlacement(CadOverlayPlacement{});
    DXFOverlayToolbox_ApplyButton(nullptr, 0);
    EXPECT_EQ(BoxTexts(), "");
    const CadOverlayPlacement shown = DXFOverlay_GetPlacement();
    EXPECT_EQ(shown.translationX, current < 0 ? 0.5f : 0.002f) << current;
    EXPECT_EQ(shown.translationY, current < 0 ? 0.25f : -0.003f) << current;
  }
  // The lens, parcentrality and Settings Toolbox states are not reset by this fixture, so the test
  // undoes its own changes, including the overlay offset of magnification 1.
  SettingsToolbox_SetCurrentButton(-1);
  SettingsToolbox_SetButton(6, {});
  MultiMagParcentrality_SetCorrectionEnabled(0);
  MultiMagParcentrality_SetOverlayOffset(1, 0, 0);
  MultiMag_Settings().enabled = 0;
}

// ---- the .sav file ---------------------------------------------------------------

void FillEveryField() {
  // Gives the buttons values that depend on the index and use a different factor for most fields,
  // so a line read into the wrong field or the wrong record shows up. The ä makes the names and
  // paths need more than ASCII.
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  for (int k = 0; k < kToolboxButtonCount; ++k) {
    OverlayToolboxButton& b = s.buttons[k];
    // Adding a half keeps the value from being zero for button 0, where it could not be told from
    // a field that was never read.
    const float f = k + 0.5f;
    b.name = Utf8ToUtf16("Teil ä" + std::to_string(k));
    b.dxfFile = Utf8ToUtf16("C:\\Drawings\\Teil ä" + std::to_string(k) + ".dxf");
    b.translationX = f * 1e-3f, b.translationY = -f, b.rotation = f * 7;
    b.translationRefX = f / 3, b.translationRefY = f / 7, b.rotationRef = -f / 11;
    for (int m = 0; m < 6; ++m) b.magnificationTranslations[m] = f * (m + 1) * 1e-4f;
    b.mirrored = k % 2, b.stageOffsetX = f * 2, b.stageOffsetY = f * 3;
    b.centreMode = k % 3, b.userCentreX = f / 13, b.userCentreY = -f / 17;
    b.stageLocked = 1, b.stageX = f, b.stageY = f + 1, b.stageZ = -f;
    b.hasAncillary = 1, b.ancillaryFile = "C:\\Docs\\sheet " + std::to_string(k) + ".pdf";
    b.ancillaryX = k, b.ancillaryY = -k, b.ancillaryWidth = 800 + k, b.ancillaryHeight = 600 + k;
  }
  s.displayed = 40;
  s.crosshair = {0.001f, -0.002f, 45};
  s.second = {0.003f, 0.004f, -90};
  s.pinned = 7;
  s.page = 20;
}

// A file of the given version with `records` records of the lines that
// version holds, each name "N<k>", and the tail its version holds.
std::string OldFile(const char* version, int records, bool placements, const char* displayed = "10") {
  // The version in the second header line decides which lines the reader expects. The helper
  // writes the same 18 lines per record whatever the version, so it suits only versions from 7.635
  // on that come before the later additions.
  std::string out = std::string("Quarnel(r) ZoZuza\r\nVersion ") + version + "(r) 1/Jan./2010\r\n";
  for (int k = 1; k <= records; ++k) {
    out += "N" + std::to_string(k) + "\r\nC:\\d\\N" + std::to_string(k) + ".dxf\r\n";
    out += "1.5\r\n2.5\r\n30\r\n";      // translation, angle
    out += "1\r\n";                     // mirrored (7.005)
    out += "0.25\r\n0.75\r\n";          // stage-follow offset (7.335)
    out += "1\r\n10\r\n20\r\n30\r\n";   // stage lock (7.445)
    out += "1\r\nmanual.pdf\r\n5\r\n6\r\n700\r\n500\r\n";  // ancillary (7.635)
  }
  out += std::string(displayed) + "\r\n";
  // Crosshair first, then the second slot, each as X, Y and angle.
  if (placements) out += "0.1\r\n0.2\r\n3\r\n0.4\r\n0.5\r\n6\r\n";
  return out;
}

// Writes a full toolbox, reads it into an empty one and writes it again. The two texts must match,
// which also covers the fields that are not compared one by one.
TEST_F(OverlayToolbox, AWrittenFileReadsBackToTheSameToolbox) {
  FillEveryField();
  const OverlayToolboxState written = DXFOverlayToolbox_State();
  const std::string text = DXFOverlayToolbox_WriteText();
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  // Two header lines and 40 records of 39 lines make 1562, which leaves 9 lines for the tail. A
  // field added to the record changes this count and needs a version gate in the reader.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1571);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1571);
  // This is the X translation of button 0: 0.5 times 0.001, written with ten decimals.
  EXPECT_NE(text.find("\r\n0.0005000000\r\n"), std::string::npos) << "floats as %.10f";

  // Emptied first, so that whatever is found afterwards came from the text.
  DXFOverlayToolbox_State() = OverlayToolboxState{};
  ASSERT_EQ(DXFOverlayToolbox_ReadText(text), 1);
  const OverlayToolboxState& read = DXFOverlayToolbox_State();
  EXPECT_EQ(read.displayed, 40);
  EXPECT_EQ(read.pinned, 7);
  EXPECT_EQ(read.page, 20);
  EXPECT_EQ(read.crosshair, written.crosshair);
  EXPECT_EQ(read.second, written.second);
  for (int k = 0; k < kToolboxButtonCount; ++k) {
    EXPECT_EQ(Utf16ToUtf8(read.buttons[k].name), Utf16ToUtf8(written.buttons[k].name));
    EXPECT_EQ(read.buttons[k].ancillaryFile, written.buttons[k].ancillaryFile);
    EXPECT_EQ(read.buttons[k].stageZ, written.buttons[k].stageZ);
  }
  // Values such as f / 3 are rounded to ten decimals in the text. Reading them back and writing
  // them again must not drift, or a file would change with each save.
  EXPECT_EQ(DXFOverlayToolbox_WriteText(), text) << "a second write is byte for byte the first";
}

TEST_F(OverlayToolbox, AVersion8FileSkipsTheLinesItDoesNotHold) {
  Fill(40);  // what a read of 20 records leaves alone
  // Version 8.00 lies above the gates named in OldFile, so those lines are read, and below the
  // gates for reference placement, magnification translations and centre mode.
  ASSERT_EQ(DXFOverlayToolbox_ReadText(OldFile("8.00", 20, true)), 1);
  const OverlayToolboxState& s = DXFOverlayToolbox_State();
  for (int k = 0; k < 20; ++k) {
    const OverlayToolboxButton& b = s.buttons[k];
    EXPECT_EQ(Utf16ToUtf8(b.name), "N" + std::to_string(k + 1));
    // Fields the file has no line for take the defaults of an empty button, which is 1 for the
    // centre mode and 0 for the others checked here.
    EXPECT_EQ(b.centreMode, 1);
    EXPECT_EQ(b.translationRefX, 0);
    EXPECT_EQ(b.rotationRef, 0);
    EXPECT_EQ(b.magnificationTranslations[0], 0);
    EXPECT_EQ(b.mirrored, 1);
    EXPECT_EQ(b.stageOffsetY, 0.75f);
    EXPECT_EQ(b.stageZ, 30);
    EXPECT_EQ(b.ancillaryFile, "manual.pdf");
    EXPECT_EQ(b.ancillaryHeight, 500);
  }
  EXPECT_EQ(Utf16ToUtf8(s.buttons[20].name), "P21") << "a file before 15.575 holds 20 records";
  EXPECT_EQ(s.crosshair, (ToolboxPlacementSlot{0.1f, 0.2f, 3}));
  EXPECT_EQ(s.second, (ToolboxPlacementSlot{0.4f, 0.5f, 6}));
  EXPECT_EQ(s.pinned, 0);
}

TEST_F(OverlayToolbox, AFileWithoutHeaderIsReadFromItsFirstLine) {
  // Version 0: the first gates all closed, so a record is five lines.
  std::string text;
  // The five lines are name, drawing, X, Y and angle. They end in a bare line feed, which the
  // reader takes as well as the carriage return pair.
  for (int k = 1; k <= 20; ++k) text += "H" + std::to_string(k) + "\nh.dxf\n1\n2\n3\n";
  // The number of buttons displayed is the last line needed at this version; no placements or
  // pinned count follow.
  text += "20\n";
  ASSERT_EQ(DXFOverlayToolbox_ReadText(text), 1);
  EXPECT_EQ(Utf16ToUtf8(DXFOverlayToolbox_State().buttons[0].name), "H1");
  EXPECT_EQ(Utf16ToUtf8(DXFOverlayToolbox_State().buttons[19].name), "H20");
  EXPECT_EQ(DXFOverlayToolbox_State().displayed, 20);
}

TEST_F(OverlayToolbox, BadFilesSayWhyAndKeepWhatWasRead) {
  // A displayed count of 30 is refused, while 10, 20 and 40 are read without error in the other
  // tests. It comes after the records, so all 20 of them are already stored when the read fails,
  // and the count stays at its default of 10.
  const std::string bad = Write("bad.sav", OldFile("8.00", 20, true, "30"));
  EXPECT_EQ(DXFOverlayToolbox_ReadFile(nullptr, bad), 0);
  EXPECT_TRUE(Shown("ERROR!", "Error reading file " + bad)) << BoxTexts();
  EXPECT_EQ(Utf16ToUtf8(DXFOverlayToolbox_State().buttons[19].name), "N20");
  EXPECT_EQ(DXFOverlayToolbox_State().displayed, 10);

  DXFOverlayToolbox_State() = OverlayToolboxState{};
  FillEveryField();
  std::string whole = DXFOverlayToolbox_WriteText();
  DXFOverlayToolbox_State() = OverlayToolboxState{};
  std::size_t cut = 0;
  // Steps past one line end at a time: 2 header lines and 12 records of 39 lines, 470 in all. The
  // file then ends exactly between two records.
  for (int line = 0; line < 2 + 12 * 39; ++line) cut = whole.find('\n', cut) + 1;
  const std::string cutFile = Write("cut.sav", whole.substr(0, cut));
  EXPECT_EQ(DXFOverlayToolbox_ReadFile(nullptr, cutFile), 0);
  EXPECT_TRUE(Shown("ERROR!", "Error reading file " + cutFile));
  // The twelve complete records stay in the toolbox although the read as a whole reports failure.
  EXPECT_EQ(Names().size(), 12u);

  // A file that cannot be opened gets a different message from one that is opened but cannot be
  // read to its end.
  const std::string missing = (root / "none.sav").string();
  EXPECT_EQ(DXFOverlayToolbox_ReadFile(nullptr, missing), 0);
  EXPECT_TRUE(Shown("ERROR!", "Cannot open file " + missing));
}

// Saving goes through a temporary file beside the target, which takes the target's name only once
// it is written. A failure before that point leaves the previous file as it was.
TEST_F(OverlayToolbox, SaveReplacesTheFileOnlyWhenTheNewOneIsWhole) {
  FillEveryField();
  const std::string sav = DXFOverlayToolbox_SavePath();
  fs::create_directories(fs::path(sav).parent_path());
  DXFOverlayToolbox_Save();
  std::string saved;
  ASSERT_TRUE(plat::FileExists(sav));
  {
    auto text = plat::ReadFile(sav);
    ASSERT_TRUE(text);
    saved = text.value();
  }
  EXPECT_EQ(saved, DXFOverlayToolbox_WriteText());
  // After a successful save the temporary no longer exists under its own name.
  EXPECT_FALSE(plat::FileExists(plat::TemporaryName(sav)));

  // The temporary cannot be written: the old file stays.
  fs::create_directories(plat::TemporaryName(sav));
  // A folder now stands where the temporary would be written, so opening it fails. The changed
  // name makes the toolbox differ from the file, so an overwritten file would be noticed.
  DXFOverlayToolbox_State().buttons[0].name = u"changed";
  DXFOverlayToolbox_Save();
  EXPECT_EQ(plat::ReadFile(sav).value(), saved);
  EXPECT_TRUE(Shown("ERROR!", "Cannot open file " + plat::TemporaryName(sav))) << BoxTexts();

  // Start-up: every button cleared, then the file read.
  fs::remove_all(plat::TemporaryName(sav));
  DXFOverlayToolbox_Load();
  // The name from the file, not "changed": loading drops what is in memory.
  EXPECT_EQ(Utf16ToUtf8(DXFOverlayToolbox_State().buttons[0].name), "Teil ä0");
}

// A toolbox file start-up refused keeps the user's buttons: the exit's save
// leaves it while the toolbox is as start-up left it, and keeps it aside
// before writing a changed toolbox.
TEST_F(OverlayToolbox, AToolboxFileStartUpRefusedIsNeverSavedOver) {
  FillEveryField();
  std::string whole = DXFOverlayToolbox_WriteText();
  std::size_t cut = 0;
  // Cuts after the header and twelve records, so the load fails but leaves twelve buttons filled.
  // That partly filled toolbox, not an empty one, is the state the first save compares with.
  for (int line = 0; line < 2 + 12 * 39; ++line) cut = whole.find('\n', cut) + 1;
  const std::string refused = whole.substr(0, cut);
  const std::string sav = DXFOverlayToolbox_SavePath();
  fs::create_directories(fs::path(sav).parent_path());
  ASSERT_TRUE(plat::WriteFile(sav, refused));
  DXFOverlayToolbox_State() = OverlayToolboxState{};
  DXFOverlayToolbox_Load();
  EXPECT_TRUE(Shown("ERROR!", "Error reading file " + sav)) << BoxTexts();
  DXFOverlayToolbox_Save();
  EXPECT_EQ(plat::ReadFile(sav).value(), refused) << "an unchanged toolbox leaves the file";

  // Index 30 lies beyond the twelve buttons that were read, so this is a plain addition to what
  // the load left behind.
  DXFOverlayToolbox_State().buttons[30].name = u"new";
  DXFOverlayToolbox_Save();
  // The kept copy lies in the same folder, with "-unread1" between the stem and the extension.
  const std::string aside = (fs::path(sav).parent_path() / (fs::path(sav).stem().string() + "-unread1" +
                                                            fs::path(sav).extension().string())).string();
  EXPECT_EQ(plat::ReadFile(aside).value(), refused);
  EXPECT_EQ(plat::ReadFile(sav).value(), DXFOverlayToolbox_WriteText());
}

// ---- the correspondence file --------------------------------------------------------

TEST_F(OverlayToolbox, TheCorrespondenceLineOfTheKey) {
  const std::string file =
      "OTHER,other.dxf\r\n"
      "ABC123,C:\\d\\part.dxf,NONE,0,0,800,600,NONE,NONE,NONE\r\n"
      "KEY,,part.dxf\r\n"
      ",,, LEADING ,lead.dxf ,  doc.pdf , 10 ,20,30,40,tools.mtb,S#07\"Batch 17\",N#12\"0.25\",extra\n"
      "ONLYKEY\n"
      "\n"
      "HIDDEN,hidden.dxf\n";
  // The same match is used for the successive look-ups, so each one must also reset the fields its
  // line does not supply. The width, for example, goes from 800 to 1919 at the next key.
  CorrespondenceMatch m;
  // The key is compared without surrounding blanks and without regard to case, so " abc123 " finds
  // ABC123.
  ASSERT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(file, " abc123 ", 1920, 1080, &m), 1);
  EXPECT_EQ(m.dxfFile, u"C:\\d\\part.dxf");
  EXPECT_EQ(m.hasAncillary, 1);
  EXPECT_EQ(m.ancillaryFile, "NONE") << "the button's own check turns NONE into nothing";
  EXPECT_EQ(m.width, 800);
  // NONE for the measurement toolbox counts as having none, whereas NONE for the ancillary file is
  // passed on as text.
  EXPECT_EQ(m.hasMeasurementToolbox, 0);
  EXPECT_EQ(m.actions[0].action, kActionNothing);
  EXPECT_EQ(m.actions[1].action, kActionNothing);

  ASSERT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(file, "KEY", 1920, 1080, &m), 1);
  // Neighbouring commas count as one separator, so an empty field does not hold its place and the
  // fields behind it move forward. Here part.dxf becomes the first field after the key.
  EXPECT_EQ(m.dxfFile, u"part.dxf") << "the empty field disappears";
  EXPECT_EQ(m.hasAncillary, 0);
  // A line without window fields gets the screen size less one: 1920 gives 1919 and 1080 gives
  // 1079.
  EXPECT_EQ(m.width, 1919) << "the window preset to the screen";
  EXPECT_EQ(m.height, 1079);

  // The three leading commas vanish by the same rule, which makes LEADING the key. Blanks around
  // the other fields are dropped, and the surplus field at the end is ignored.
  ASSERT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(file, "leading", 1920, 1080, &m), 1);
  EXPECT_EQ(m.dxfFile, u"lead.dxf");
  EXPECT_EQ(m.ancillaryFile, "doc.pdf");
  EXPECT_EQ(m.x, 10);
  EXPECT_EQ(m.height, 40);
  EXPECT_EQ(m.measurementToolboxFile, u"tools.mtb");
  EXPECT_EQ(m.actions[0], (CorrespondenceAction{kActionString, 7, u"Batch 17"}));
  EXPECT_EQ(m.actions[1], (CorrespondenceAction{kActionNumber, 12, u"0.25"}));

  ASSERT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(file, "onlykey", 1920, 1080, &m), 1);
  EXPECT_EQ(DXFOverlayToolbox_IsNoneW(m.dxfFile.c_str()), 1) << "a key alone matches, with no drawing";

  EXPECT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(file, "HIDDEN", 1920, 1080, &m), 0)
      << "a blank line ends the search";
  EXPECT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText("A,a.dxf\n   ,x.dxf\nB,b.dxf\n", "B", 800, 600, &m), 0)
      << "so does a blank key";
  EXPECT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(file, "missing", 1920, 1080, &m), 0);

  // A line past 4095 characters is skipped whole, its end not a line.
  const std::string longLine = "LONG," + std::string(4100, 'x') + ",SPLIT,y.dxf\nSPLIT,z.dxf\n";
  // The first line is 5 + 4100 + 12 = 4117 characters long. Skipping it does not end the search,
  // so SPLIT is found on the next line, while LONG finds nothing although its key lies within the
  // limit.
  EXPECT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(longLine, "SPLIT", 800, 600, &m), 1);
  EXPECT_EQ(m.dxfFile, u"z.dxf");
  EXPECT_EQ(DXFOverlayToolbox_LookUpCorrespondenceText(longLine, "LONG", 800, 600, &m), 0);

  // The settings' file; one that is not there finds nothing.
  OverlayToolboxSettings settings;
  // The file begins with a UTF-8 byte order mark, which must not stop the look-up.
  settings.correspondenceFile = Write("corr.txt", "\xEF\xBB\xBF" + file);
  DXFOverlayToolbox_SetSettings(settings);
  EXPECT_EQ(DXFOverlayToolbox_LookUpCorrespondence("abc123", &m), 1);
  settings.correspondenceFile = (root / "absent.txt").string();
  DXFOverlayToolbox_SetSettings(settings);
  EXPECT_EQ(DXFOverlayToolbox_LookUpCorrespondence("abc123", &m), 0);
}

// The order of the checks matters. Empty or "none" comes first, then the form with S# or N#, two
// digits and a quote, which needs at least seven characters. What fits neither is a file name, but
// a long enough text with the prefix and no quote in fifth place gives no action.
TEST_F(OverlayToolbox, VariableActionsFollowTheTableInItsOrder) {
  // Numbers 1 to 20 are variables. In the rows below 00, 21 and ab all give 0 with the action
  // kept, so the caller can tell a bad number from a field without an action. The prefix is
  // case-sensitive, unlike "none".
  const struct {
    const char* field;
    CorrespondenceAction expected;
  } cases[] = {
      {"", {kActionNothing, 0, u""}},
      {"none", {kActionNothing, 0, u""}},
      {"S#07\"Batch 17\"", {kActionString, 7, u"Batch 17"}},
      {"N#20\"1.5\"", {kActionNumber, 20, u"1.5"}},
      {"S#7\"Batch 17\"", {kActionNothing, 0, u""}},  // the fifth character is no quote
      {"S#7\"x\"", {kActionFile, 0, u"S#7\"x\""}},      // six characters: a file
      {"S#00\"x\"", {kActionString, 0, u"x"}},          // the caller reports number 0
      {"S#21\"x\"", {kActionString, 0, u"x"}},
      {"S#ab\"x\"", {kActionString, 0, u"x"}},
      {"S#05\"open", {kActionString, 5, u"ope"}},  // the last character goes, quote or not
      {"s#05\"x\"", {kActionFile, 0, u"s#05\"x\""}},
      {"vars.svf", {kActionFile, 0, u"vars.svf"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DXFOverlayToolbox_ParseVariableAction(c.field), c.expected) << c.field;
}

// ---- the ancillary file -------------------------------------------------------------

TEST_F(OverlayToolbox, AnAncillaryFileIsOpenedWithoutAShell) {
  OverlayToolboxSettings settings;
  settings.ancillaryDelayMs = 0;
  DXFOverlayToolbox_SetSettings(settings);
  // A shell would run the touch in its current folder.
  const std::string marker = "qn_overlay_toolbox_ran";
  // The semicolon and the touch are part of the file name. No such file exists, so the start must
  // fail with the whole name in the message.
  const std::string hostile = (root / ("sheet.pdf; touch " + marker)).string();
  DXFOverlayToolbox_StartAncillaryFile(nullptr, hostile, 0, 0, 100, 100);
  EXPECT_TRUE(Shown("ERROR!", "Error opening file: " + hostile)) << BoxTexts();
  // Looked for in both the current folder and the test folder, since either could be where a
  // command would have run.
  EXPECT_FALSE(fs::exists(marker) || fs::exists(root / marker));

  // A file that is there goes to the desktop's opener as it is named.
  const std::string named = Write("sheet.pdf; touch " + marker, "%PDF");
  plat::ScriptedAnswer opened;
  // Scripts the answer to the next request to open a document, so no real viewer is started.
  opened.result = plat::kStartDone;
  plat::test::Answer("opendocument", opened);
  DXFOverlayToolbox_StartAncillaryFile(nullptr, named, 0, 0, 100, 100);
  bool asked = false;
  // The request log can hold other kinds, such as message boxes, so only requests to open a
  // document are compared. The text must be the full name, neither split nor quoted.
  for (const auto& r : plat::test::Requests())
    if (r.kind == "opendocument") asked = asked || r.text == named;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(fs::exists(marker) || fs::exists(root / marker));

  // The desktop has nothing for it: a start code of 32 or less.
  plat::ScriptedAnswer refused;
  refused.result = plat::kStartNoAssociation;
  plat::test::Answer("opendocument", refused);
  DXFOverlayToolbox_StartAncillaryFile(nullptr, named, 0, 0, 100, 100);
  EXPECT_TRUE(Shown("ERROR!", "Error opening file: " + named));
}

// A name ending in .prg, in any case, is handed to the program hooks and not to the desktop. A
// running program blocks the load, unsaved changes bring up a question first, and after the load
// the program is started if the hook says so.
TEST_F(OverlayToolbox, AProgramFileGoesToTheProgramToolbox) {
  std::vector<std::string> loaded;
  int runs = 0, saves = 0, state = 0;
  bool unsaved = false;
  OverlayToolboxProgramHooks hooks;
  hooks.runState = [&] { return state; };
  hooks.hasUnsavedChanges = [&] { return unsaved; };
  // The comma expression counts the call and then returns 1, the result for success. The load hook
  // below does the same with the path it records.
  hooks.saveAs = [&](plat::Window*) { return ++saves, 1; };
  hooks.load = [&](plat::Window*, const std::string& path) { return loaded.push_back(path), 1; };
  hooks.runAfterLoad = [] { return true; };
  hooks.run = [&](plat::Window*) { ++runs; };
  DXFOverlayToolbox_SetProgramHooks(hooks);

  // The path reaches the load hook unchanged, and the missing file raises no objection on the way,
  // so opening it is left to the hook.
  DXFOverlayToolbox_StartAncillaryFile(nullptr, "C:\\progs\\check.prg", 0, 0, 1, 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"C:\\progs\\check.prg"}));
  EXPECT_EQ(runs, 1);
  // Only the extension, with no name before it, so it is not treated as a program and the load
  // count stays at 1.
  DXFOverlayToolbox_StartAncillaryFile(nullptr, ".PRG", 0, 0, 1, 1);
  EXPECT_EQ(loaded.size(), 1u) << "a name of four characters is no program";

  // A run state other than 0 stops the load before the hook is called; the message is the only
  // effect checked.
  state = 1;
  DXFOverlayToolbox_StartAncillaryFile(nullptr, "next.PRG", 0, 0, 1, 1);
  EXPECT_EQ(loaded.size(), 1u);
  EXPECT_TRUE(Shown("ERROR!", "You most stop the current program to be able to load an ancillary program file."));

  // Unsaved work: No loads over it without saving.
  state = 0;
  unsaved = true;
  // Answers the question about unsaved changes with No. The load then goes ahead as the second one
  // recorded, and the save hook is never called.
  plat::test::Answer("messagebox", plat::kIdNo);
  DXFOverlayToolbox_StartAncillaryFile(nullptr, "next.Prg", 0, 0, 1, 1);
  EXPECT_EQ(loaded.size(), 2u);
  EXPECT_EQ(saves, 0);
}

}  // namespace
}  // namespace app::cadtest
