// List views in report view: columns and rows addressed by index, texts of
// sub-items, item data, and the notifications the parent gets for clicks
// and for selection changes made by the user or by the program.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/testdriver.h"

namespace plat {
namespace {

// Drives a list view inside a modeless dialog through raw list-view messages and checks what comes
// back. Requests go down from the fixture's helpers to the control, while notifications come up to
// the dialog procedure, which appends the list's own to a global log. Each test starts with two
// columns and the rows a, b and c. A test that checks notifications empties the log just before
// the action, so that notes from the setup cannot mix in.
constexpr int kList = 300;

struct Note {
  int code;
  int item;
  unsigned newState;
  unsigned oldState;
  bool operator==(const Note&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the logs when a
// comparison fails.
void PrintTo(const Note& n, std::ostream* os) {
  *os << "{" << n.code << ", item " << n.item << ", " << n.newState << " <- " << n.oldState << "}";
}
std::vector<Note> gNotes;

std::intptr_t Proc(Window*, unsigned m, WParam, LParam lp) {
  if (m == kWmNotify) {
    auto* nm = reinterpret_cast<NmListView*>(lp);
    // The fields behind the header are read only once the id matches, since another control's
    // notification may carry a different record.
    if (nm->hdr.idFrom == kList) gNotes.push_back({nm->hdr.code, nm->item, nm->newState, nm->oldState});
  }
  return m == kWmInitDialog;
}

class ListViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    DialogTemplate t;
    t.caption = "Table";
    t.cx = 240;
    t.cy = 140;
    // Single selection makes choosing a second row deselect the first, which the click test
    // expects as a notification of its own.
    t.items = {{kListViewClass, kList, "", 5, 5, 230, 130, kLvsReport | kLvsSingleSel | kLvsShowSelAlways | kWsBorder}};
    RegisterDialogTemplate("ListViewDialog", t);
  }
  void SetUp() override {
    gNotes.clear();
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    dlg = CreateDialogParam(nullptr, "ListViewDialog", nullptr, &Proc, 0);
    ASSERT_NE(dlg, nullptr);
    list = GetDlgItem(dlg, kList);
    // Passing the current count as the index appends: the columns go in at 0 and 1, the rows at 0,
    // 1 and 2.
    for (const char* title : {"Name", "Value"}) AddColumn(title, ColumnCount());
    for (const char* name : {"a", "b", "c"}) AddRow(name, Rows());
  }
  void TearDown() override {
    DestroyWindow(dlg);
    test::DisableResponder();
  }
  int Rows() { return static_cast<int>(SendMessage(list, kLvmGetItemCount, 0, 0)); }
  int ColumnCount() { return columns; }
  void AddColumn(const char* title, int at) {
    LvColumn c;
    c.mask = kLvcfText | kLvcfWidth | kLvcfFmt;
    c.text = title;
    c.cx = 60;
    EXPECT_EQ(SendMessage(list, kLvmInsertColumn, static_cast<WParam>(at), reinterpret_cast<LParam>(&c)), at);
    ++columns;
  }
  // Returns the index the row really got, which can differ from the one asked for.
  int AddRow(const char* text, int at, LParam data = 0) {
    LvItem it;
    it.mask = kLvifText | kLvifParam;
    it.item = at;
    // The text pointer is not const because the same record also serves for reading, where the
    // control writes through it.
    it.text = const_cast<char*>(text);
    it.lParam = data;
    return static_cast<int>(SendMessage(list, kLvmInsertItem, 0, reinterpret_cast<LParam>(&it)));
  }
  void SetText(int row, int sub, const char* text) {
    LvItem it;
    it.subItem = sub;
    it.text = const_cast<char*>(text);
    EXPECT_EQ(SendMessage(list, kLvmSetItemText, static_cast<WParam>(row), reinterpret_cast<LParam>(&it)), 1);
  }
  // The returned length cuts off the unused zeros: "42" in a buffer of 64 gives a string of two
  // characters.
  std::string Text(int row, int sub, int size = 64) {
    std::string buf(static_cast<size_t>(size), '\0');
    LvItem it;
    it.subItem = sub;
    it.text = buf.data();
    it.textMax = size;
    auto n = SendMessage(list, kLvmGetItemText, static_cast<WParam>(row), reinterpret_cast<LParam>(&it));
    return buf.substr(0, static_cast<size_t>(n));
  }
  std::vector<std::string> Column(int sub) {
    std::vector<std::string> out;
    for (int r = 0; r < Rows(); ++r) out.push_back(Text(r, sub));
    return out;
  }
  Window* dlg = nullptr;
  Window* list = nullptr;
  // Counts insertions made through AddColumn; a direct delete message leaves it unchanged.
  int columns = 0;
};

TEST_F(ListViewTest, RowsColumnsAndSubItemTexts) {
  EXPECT_EQ(AddRow("x", 1, 77), 1);
  EXPECT_EQ(AddRow("end", 99), 4);  // past the end: appended
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "x", "b", "c", "end"}));
  SetText(1, 1, "42");
  EXPECT_EQ(Text(1, 1), "42");
  EXPECT_EQ(Text(1, 1, 2), "4");  // cut to the buffer, terminator included
  LvItem it;
  it.mask = kLvifParam;
  // This message takes the row from the record, not from wParam as the text messages do.
  it.item = 1;
  ASSERT_EQ(SendMessage(list, kLvmGetItem, 0, reinterpret_cast<LParam>(&it)), 1);
  EXPECT_EQ(it.lParam, 77);

  // A column inserted in front moves the texts of the later ones along.
  AddColumn("Unit", 1);
  EXPECT_EQ(Text(1, 2), "42");
  EXPECT_EQ(Text(1, 1), "");
  EXPECT_EQ(SendMessage(list, kLvmDeleteColumn, 1, 0), 1);
  EXPECT_EQ(Text(1, 1), "42");

  EXPECT_EQ(SendMessage(list, kLvmDeleteItem, 0, 0), 1);
  // Four rows remain, so index 9 is refused and the list stays as it was.
  EXPECT_EQ(SendMessage(list, kLvmDeleteItem, 9, 0), 0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"x", "b", "c", "end"}));
  EXPECT_EQ(SendMessage(list, kLvmDeleteAllItems, 0, 0), 1);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(ListViewTest, ClicksAndSelectionChangesReachTheParent) {
  gNotes.clear();
  test::Select(list, 2);
  EXPECT_EQ(test::Selection(list), 2);
  EXPECT_EQ(gNotes, (std::vector<Note>{{kLvnItemChanged, 2, kLvisSelected | kLvisFocused, 0}, {kNmClick, 2, kLvisSelected | kLvisFocused, 0}}));

  gNotes.clear();
  test::Select(list, 0);
  // The newly selected row reports before the one that loses its selection, and the click comes
  // last.
  EXPECT_EQ(gNotes, (std::vector<Note>{{kLvnItemChanged, 0, kLvisSelected | kLvisFocused, 0},
                                       {kLvnItemChanged, 2, 0, kLvisSelected | kLvisFocused},
                                       {kNmClick, 0, kLvisSelected | kLvisFocused, 0}}));

  // The program's changes are reported too, and only where a state changed.
  gNotes.clear();
  LvItem clear;
  // Only bits named in the mask may change, so row 0 loses its selection but keeps the focus. Row
  // -1 addresses all rows, yet just this one had a selection to lose.
  clear.stateMask = kLvisSelected;
  EXPECT_EQ(SendMessage(list, kLvmSetItemState, static_cast<WParam>(-1), reinterpret_cast<LParam>(&clear)), 1);
  EXPECT_EQ(gNotes, (std::vector<Note>{{kLvnItemChanged, 0, kLvisFocused, kLvisSelected | kLvisFocused}}));
  EXPECT_EQ(SendMessage(list, kLvmGetSelectedCount, 0, 0), 0);
  EXPECT_EQ(test::Selection(list), -1);
  // Starting at -1 searches from the first row, so row 0 itself can be found.
  EXPECT_EQ(SendMessage(list, kLvmGetNextItem, static_cast<WParam>(-1), kLvniFocused), 0);
}

}  // namespace
}  // namespace plat
