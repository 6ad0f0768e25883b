// List view control, report view only: a QTreeWidget without branches,
// one top-level item per row, one column per inserted column.
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

#include "internal.h"
#include "platform/controls.h"

namespace plat::detail {

namespace {

// The program's own value for a row, kept in column 0 of the item, so it moves and dies with the
// row and needs no parallel array.
constexpr int kParamRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;  // the state the parent was last told
constexpr const char* kExStyleProperty = "qnListViewExStyle";

QTreeWidget* TreeOf(Window* w) { return qobject_cast<QTreeWidget*>(ClientWidget(w)); }

// Reads the state from Qt as it is now, while kStateRole holds what the parent last heard;
// SyncStates compares the two. Selected and focused are independent, so a row can have either,
// both or neither.
unsigned StateOf(QTreeWidget* t, QTreeWidgetItem* item) {
  return (item->isSelected() ? kLvisSelected : 0u) | (t->currentItem() == item ? kLvisFocused : 0u);
}

// Fills the common header and sends it. `hdr` is part of a larger record on the sender's stack,
// which is sound because Notify is synchronous: the record outlives the parent's handling of it. A
// window without a parent sends nothing.
void NotifyParent(Window* w, NotifyHeader* hdr, int code) {
  hdr->from = w;
  hdr->idFrom = static_cast<std::uintptr_t>(w->id);
  hdr->code = code;
  if (w->parent) Notify(w->parent, kWmNotify, static_cast<WParam>(w->id), reinterpret_cast<LParam>(hdr));
}

// Tells the parent about every row whose selected or focused state differs
// from what it was last told.
void SyncStates(Window* w) {
  QTreeWidget* t = TreeOf(w);
  if (!t) return;
  // The count is read again on each pass, since the parent's handler may add or delete rows during
  // a notice. When a selected and focused row 0 loses both to row 2, the parent hears of row 0
  // going to 0, then of row 2 leaving 0.
  for (int i = 0; i < t->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = t->topLevelItem(i);
    unsigned now = StateOf(t, item);
    unsigned old = item->data(0, kStateRole).toUInt();
    if (now == old) continue;
    // Recorded before the parent is told: if its handler changes the selection, the signals enter
    // SyncStates again, and that inner pass must not report this change a second time.
    item->setData(0, kStateRole, now);
    NmListView nm;
    nm.item = i;
    nm.newState = now;
    nm.oldState = old;
    nm.changed = kLvifState;
    nm.lParam = item->data(0, kParamRole).value<qlonglong>();
    NotifyParent(w, &nm.hdr, kLvnItemChanged);
    // The handler may have destroyed the window or its widget, after which neither `t` nor its
    // items may be touched.
    if (!Alive(w) || TreeOf(w) != t) return;
  }
}

// Reports a click or double click with the row's state at that moment; `column` is the clicked
// cell, and `code` tells the two kinds apart.
void NotifyActivate(Window* w, QTreeWidgetItem* item, int column, int code) {
  QTreeWidget* t = TreeOf(w);
  NmItemActivate nm;
  nm.item = t->indexOfTopLevelItem(item);
  nm.subItem = column;
  nm.newState = StateOf(t, item);
  nm.lParam = item->data(0, kParamRole).value<qlonglong>();
  NotifyParent(w, &nm.hdr, code);
}

// Only the bits named in `mask` change; bits of `state` outside it are ignored. The changes raise
// the tree's signals, so the parent hears of them through SyncStates.
void SetState(QTreeWidget* t, QTreeWidgetItem* item, unsigned state, unsigned mask) {
  if (mask & kLvisSelected) item->setSelected(state & kLvisSelected);
  if (mask & kLvisFocused) {
    // NoUpdate moves the focus without touching the selection, which Qt would otherwise change
    // along with the current item.
    if (state & kLvisFocused) t->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    else if (t->currentItem() == item) t->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
  }
}

// Only the low two bits of the format give the alignment; any value other than right or centre
// means left.
Qt::Alignment AlignmentOf(int fmt) {
  switch (fmt & 3) {
    case kLvcfmtRight: return Qt::AlignRight | Qt::AlignVCenter;
    case kLvcfmtCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Copies text into the caller's buffer, cut to fit; returns its length.
int CopyOut(const QString& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string s = Utf8(text);
  // One byte is kept for the terminator: "abcdef" into a buffer of 5 gives "abcd" and returns 4.
  size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Shifts the texts of every row (and the header) to open or close a column.
void ShiftColumns(QTreeWidget* t, int at, bool insert) {
  // The count before the change, which both directions use. Only texts and alignments are moved,
  // so the row data under kParamRole and kStateRole stays in column 0.
  int n = t->columnCount();
  auto shift = [&](QTreeWidgetItem* item) {
    if (insert) {
      // Runs from right to left so that each cell is copied before it is overwritten: with 3
      // columns and `at` 1, cell 2 goes to 3, then 1 to 2, and cell 1 is emptied. Its alignment is
      // left to the caller.
      for (int c = n; c > at; --c) {
        item->setText(c, item->text(c - 1));
        item->setTextAlignment(c, Qt::Alignment(item->textAlignment(c - 1)));
      }
      item->setText(at, QString());
    } else {
      // Runs from left to right, closing the gap over `at`; the last column is left as a duplicate
      // and goes when the count is lowered.
      for (int c = at; c + 1 < n; ++c) {
        item->setText(c, item->text(c + 1));
        item->setTextAlignment(c, Qt::Alignment(item->textAlignment(c + 1)));
      }
    }
  };
  // The extra column must exist before texts move into it, and on deletion it may go only after
  // they have moved out.
  if (insert) t->setColumnCount(n + 1);
  shift(t->headerItem());
  for (int i = 0; i < t->topLevelItemCount(); ++i) shift(t->topLevelItem(i));
  if (!insert) t->setColumnCount(n - 1);
}

}  // namespace

// Makes a tree look and act like a flat table. It starts with no columns, as QTreeWidget would
// otherwise have one that the program never inserted.
QWidget* CreateListView(Window* w, QWidget* parent) {
  auto* t = new QTreeWidget(parent);
  t->setRootIsDecorated(false);
  t->setItemsExpandable(false);
  t->setUniformRowHeights(true);
  t->setAllColumnsShowFocus(true);
  t->setColumnCount(0);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode((w->style & kLvsSingleSel) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  // A stretched last section would override the width the program sets for that column.
  t->header()->setStretchLastSection(false);
  t->header()->setSectionsMovable(false);
  t->header()->setSectionsClickable(!(w->style & kLvsNoSortHeader));
  t->setHeaderHidden((w->style & kLvsNoColumnHeader) != 0);
  // Qt signals selection and current item separately, so both lead to SyncStates; whichever comes
  // second reports only what still differs.
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [w] { SyncStates(w); });
  QObject::connect(t, &QTreeWidget::currentItemChanged, t, [w] { SyncStates(w); });
  QObject::connect(t, &QTreeWidget::itemClicked, t, [w](QTreeWidgetItem* item, int column) {
    NotifyActivate(w, item, column, kNmClick);
  });
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [w](QTreeWidgetItem* item, int column) {
    NotifyActivate(w, item, column, kNmDblClk);
  });
  QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [w](int column) {
    NmListView nm;
    // A click on the header concerns no row.
    nm.item = -1;
    nm.subItem = column;
    NotifyParent(w, &nm.hdr, kLvnColumnClick);
  });
  return t;
}

// Answers the messages by working on the tree directly, which must exist. Unlike the list box
// code, nothing here suppresses signals, so state changes made by message are also reported to the
// parent, before the message returns.
LResult ListViewMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  QTreeWidget* t = TreeOf(w);
  handled = true;
  int count = t->topLevelItemCount();
  // Turns an index into its item, or null when it is out of range. `count` is the number of rows
  // as the message arrived.
  auto row = [&](std::intptr_t i) { return i >= 0 && i < count ? t->topLevelItem(static_cast<int>(i)) : nullptr; };
  switch (message) {
    case kLvmGetItemCount: return count;
    case kLvmInsertColumn: {
      auto* col = reinterpret_cast<const LvColumn*>(lParam);
      // A position past the last column appends.
      int at = std::clamp(static_cast<int>(wParam), 0, t->columnCount());
      ShiftColumns(t, at, true);
      if ((col->mask & kLvcfText) && col->text) t->headerItem()->setText(at, QString::fromUtf8(col->text));
      Qt::Alignment a = AlignmentOf((col->mask & kLvcfFmt) ? col->fmt : kLvcfmtLeft);
      t->headerItem()->setTextAlignment(at, a);
      // Aligns the rows already there; rows inserted later copy the header's alignments.
      for (int i = 0; i < count; ++i) t->topLevelItem(i)->setTextAlignment(at, a);
      if (col->mask & kLvcfWidth) t->setColumnWidth(at, col->cx);
      return at;
    }
    case kLvmDeleteColumn: {
      int at = static_cast<int>(wParam);
      if (at < 0 || at >= t->columnCount()) return 0;
      ShiftColumns(t, at, false);
      return 1;
    }
    case kLvmSetColumnWidth:
      if (static_cast<int>(wParam) >= t->columnCount()) return 0;
      t->setColumnWidth(static_cast<int>(wParam), static_cast<int>(lParam));
      return 1;
    case kLvmGetColumnWidth:
      return static_cast<int>(wParam) < t->columnCount() ? t->columnWidth(static_cast<int>(wParam)) : 0;
    case kLvmInsertItem: {
      auto* it = reinterpret_cast<const LvItem*>(lParam);
      int at = std::clamp(it->item, 0, count);
      auto* item = new QTreeWidgetItem;
      for (int c = 0; c < t->columnCount(); ++c) item->setTextAlignment(c, Qt::Alignment(t->headerItem()->textAlignment(c)));
      if ((it->mask & kLvifText) && it->text) item->setText(0, QString::fromUtf8(it->text));
      item->setData(0, kParamRole, static_cast<qlonglong>((it->mask & kLvifParam) ? it->lParam : 0));
      // A new row counts as unselected and unfocused to the parent, so any state it gains is
      // reported as a change from 0.
      item->setData(0, kStateRole, 0u);
      t->insertTopLevelItem(at, item);
      // Comes after the insertion because an item outside a tree cannot be selected or made
      // current.
      if (it->mask & kLvifState) SetState(t, item, it->state, it->stateMask);
      return at;
    }
    // The mask names the fields to write or fill in. Only the text belongs to the cell at subItem;
    // the value and the state belong to the whole row.
    case kLvmSetItem: case kLvmGetItem: {
      auto* it = reinterpret_cast<LvItem*>(lParam);
      QTreeWidgetItem* item = row(it->item);
      if (!item) return 0;
      if (message == kLvmSetItem) {
        if ((it->mask & kLvifText) && it->text) item->setText(it->subItem, QString::fromUtf8(it->text));
        if (it->mask & kLvifParam) item->setData(0, kParamRole, static_cast<qlonglong>(it->lParam));
        if (it->mask & kLvifState) SetState(t, item, it->state, it->stateMask);
      } else {
        if (it->mask & kLvifText) CopyOut(item->text(it->subItem), it->text, it->textMax);
        if (it->mask & kLvifParam) it->lParam = item->data(0, kParamRole).value<qlonglong>();
        if (it->mask & kLvifState) it->state = StateOf(t, item) & it->stateMask;
      }
      return 1;
    }
    case kLvmSetItemText: case kLvmGetItemText: {
      auto* it = reinterpret_cast<LvItem*>(lParam);
      QTreeWidgetItem* item = row(static_cast<std::intptr_t>(wParam));
      if (!item) return 0;
      if (message == kLvmGetItemText) return CopyOut(item->text(it->subItem), it->text, it->textMax);
      // A null text empties the cell here, while kLvmSetItem leaves the cell as it was.
      item->setText(it->subItem, it->text ? QString::fromUtf8(it->text) : QString());
      return 1;
    }
    case kLvmDeleteItem: {
      QTreeWidgetItem* item = row(static_cast<std::intptr_t>(wParam));
      if (!item) return 0;
      // A QTreeWidgetItem removes itself from its tree when deleted.
      delete item;
      return 1;
    }
    case kLvmDeleteAllItems:
      t->clear();
      return 1;
    case kLvmSetItemState: {
      auto* it = reinterpret_cast<const LvItem*>(lParam);
      auto i = static_cast<std::intptr_t>(wParam);
      // Index -1 applies the state to every row.
      if (i == -1) {
        for (int k = 0; k < count; ++k) SetState(t, t->topLevelItem(k), it->state, it->stateMask);
        return 1;
      }
      QTreeWidgetItem* item = row(i);
      if (!item) return 0;
      SetState(t, item, it->state, it->stateMask);
      return 1;
    }
    case kLvmGetItemState: {
      QTreeWidgetItem* item = row(static_cast<std::intptr_t>(wParam));
      return item ? StateOf(t, item) & static_cast<unsigned>(lParam) : 0;
    }
    case kLvmGetNextItem: {
      auto flags = static_cast<unsigned>(lParam);
      // Starts after the given row, so -1 searches from the first, and does not wrap. A row must
      // have all the flags asked for; with no flags the next row matches.
      for (int k = static_cast<int>(static_cast<std::intptr_t>(wParam)) + 1; k < count; ++k)
        if ((StateOf(t, t->topLevelItem(k)) & flags) == flags) return k;
      return -1;
    }
    case kLvmGetSelectedCount: return t->selectedItems().size();
    case kLvmEnsureVisible:
      if (QTreeWidgetItem* item = row(static_cast<std::intptr_t>(wParam))) t->scrollToItem(item);
      return 1;
    case kLvmSetExtendedListViewStyle: {
      auto old = t->property(kExStyleProperty).toUInt();
      // A mask of 0 replaces all bits. With old bits 0x1 and a new value of 0x20, mask 0x20 gives
      // 0x21, while mask 0 gives 0x20. The previous bits are returned.
      auto mask = wParam ? static_cast<unsigned>(wParam) : ~0u;
      t->setProperty(kExStyleProperty, (old & ~mask) | (static_cast<unsigned>(lParam) & mask));
      return old;
    }
  }
  handled = false;
  return 0;
}

// Used by the test driver: a user's click on a row.
void UserClickListRow(Window* w, int index) {
  QTreeWidget* t = TreeOf(w);
  QTreeWidgetItem* item = t && index >= 0 && index < t->topLevelItemCount() ? t->topLevelItem(index) : nullptr;
  if (!item) return;
  // Selects the row alone, as a plain click does. This raises the state notices first, and their
  // handler may destroy the window, hence the check before the click.
  t->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Changing the current item from code raises no click signal, so it is emitted by hand to reach
  // NotifyActivate.
  if (Alive(w)) emit t->itemClicked(item, 0);
}

}  // namespace plat::detail
