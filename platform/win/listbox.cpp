// List boxes and combo boxes. A combo box answers the list-box message set:
// its own messages are translated to the list ones they mirror.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <cstring>

#include "control_data.h"

namespace plat::detail {

// The style bits pick the selection mode, and the signals become notices for the program. The list
// is the context object of both connections, so they end when it is destroyed, and `parent` owns
// it through Qt. With neither multiple-selection bit set, QListWidget's default of single
// selection stays.
QWidget* CreateListBox(Window* w, QWidget* parent) {
  QWidget* widget = nullptr;
  auto* l = new QListWidget(parent);
  // When both bits are set, kLbsMultipleSel wins.
  if (w->style & (kLbsMultipleSel | kLbsExtendedSel))
    l->setSelectionMode((w->style & kLbsMultipleSel) ? QAbstractItemView::MultiSelection : QAbstractItemView::ExtendedSelection);
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, [w] {
    // ListLikeMessage holds a Suppress while it works, so a selection the program sets by message
    // is not reported back to it as if the user had made it.
    if (w->control->suppress == 0 && (w->style & kLbsNotify)) Command(w, kLbnSelChange);
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [w] {
    if (w->style & kLbsNotify) Command(w, kLbnDblClk);
  });
  widget = l;
  return widget;
}

// Measures one line of the window's font on a memory DC and adds 8 pixels: a font 16 pixels high
// gives a box of 24. If the DC, the font selection or the metrics fail, the given height is
// returned unchanged.
int ControlWindowHeight(Window* w, int height) {
  if (w->kind != Kind::ComboBox || (w->style & 0x3) == kCbsSimple) return height;
  // The closed box: a line of its font and the edit's border above and below.
  TextMetrics tm;
  Dc* dc = CreateCompatibleDc(nullptr);
  Font* font = w->font ? w->font : DefaultDialogFont();
  // The order matters: the metrics are those of the font selected into the DC, so the font goes in
  // first, and a failed step skips the rest.
  const bool measured = dc && SelectObject(dc, font) && GetTextMetrics(dc, &tm);
  if (dc) DeleteDc(dc);
  return measured ? tm.height + 8 : height;
}

// Builds the widget for all combo styles; the low two style bits hold the type, and only the
// drop-down list has no edit field.
QWidget* CreateComboBox(Window* w, QWidget* parent) {
  QWidget* widget = nullptr;
  auto* c = new QComboBox(parent);
  c->setEditable((w->style & 0x3) != kCbsDropDownList);
  // By default Qt adds typed text to the list on Return. That would create an entry without a slot
  // in itemData, which ListLikeMessage keeps in step with the list.
  c->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(c, &QComboBox::currentIndexChanged, c, [w](int) {
    if (w->control->suppress == 0) Command(w, kCbnSelChange);
  });
  if (c->isEditable())
    QObject::connect(c, &QComboBox::editTextChanged, c, [w](const QString& s) {
      { std::lock_guard<std::recursive_mutex> lock(TreeMutex()); w->text = Utf8(s); }
      // The text is stored even when notices are suppressed, and the lock's block has ended by
      // now, so the notice goes out without this handler holding TreeMutex.
      if (w->control->suppress == 0) Command(w, kCbnEditChange);
    });
  widget = c;
  return widget;
}

// Serves both widgets with one set of cases: combo messages are renumbered first, then `count` and
// `textAt` hide which widget is behind them. For a message of neither kind it returns 0 without
// touching `handled`, so the caller must set that to false beforehand.
LResult ListLikeMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  ControlData* d = w->control;
  auto* list = qobject_cast<QListWidget*>(d->widget);
  auto* combo = qobject_cast<QComboBox*>(d->widget);
  bool isList = list != nullptr;
  // Translate combo messages to the list ones they mirror.
  if (!isList) {
    // Only the number changes; wParam and lParam pass through as they came. A combo message
    // without a list twin is answered here or falls to the default, so no untranslated number gets
    // past this switch.
    switch (message) {
      case kCbAddString: message = kLbAddString; break;
      case kCbInsertString: message = kLbInsertString; break;
      case kCbDeleteString: message = kLbDeleteString; break;
      case kCbResetContent: message = kLbResetContent; break;
      case kCbGetCount: message = kLbGetCount; break;
      case kCbGetCurSel: message = kLbGetCurSel; break;
      case kCbSetCurSel: message = kLbSetCurSel; break;
      case kCbGetLbText: message = kLbGetText; break;
      case kCbGetLbTextLen: message = kLbGetTextLen; break;
      case kCbFindString: message = kLbFindString; break;
      case kCbFindStringExact: message = kLbFindStringExact; break;
      case kCbSelectString: message = kLbSelectString; break;
      case kCbGetItemData: message = kLbGetItemData; break;
      case kCbSetItemData: message = kLbSetItemData; break;
      case kCbLimitText:
        handled = true;
        // A drop-down list has no line edit and ignores the limit; a length of 0 sets the limit to
        // 32767.
        if (combo->lineEdit()) combo->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
        return 1;
      case kCbShowDropDown:
        handled = true;
        if (wParam) combo->showPopup(); else combo->hidePopup();
        return 1;
      default: return 0;
    }
  } else if (message < kLbAddString || message > kLbFindStringExact) {
    return 0;
  }
  handled = true;
  auto count = [&] { return isList ? list->count() : combo->count(); };
  auto textAt = [&](int i) { return isList ? list->item(i)->text() : combo->itemText(i); };
  bool sorted = isList ? (w->style & kLbsSort) : (w->style & kCbsSort);
  // Lasts until the function returns, so it covers every case below.
  Suppress x(d);
  switch (message) {
    case kLbAddString: case kLbInsertString: {
      QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
      int n = count();
      // For an insert, wParam is the position; a negative one or one past the end appends.
      int at = message == kLbAddString ? n : static_cast<int>(static_cast<std::intptr_t>(wParam));
      if (at < 0 || at > n) at = n;
      if (message == kLbAddString && sorted) {
        // Steps past every entry that sorts before or equal to the new text, so equal texts keep
        // their order of arrival: adding "b" to "A", "B", "C" gives 2. It counts on the entries
        // being in order already.
        at = 0;
        while (at < n && QString::compare(textAt(at), s, Qt::CaseInsensitive) <= 0) ++at;
      }
      if (isList) list->insertItem(at, s); else combo->insertItem(at, s);
      // itemData runs parallel to the rows, so every insert, delete and reset must change both.
      d->itemData.insert(d->itemData.begin() + at, 0);
      // Qt makes the first item put into an empty combo current; this takes that back, so nothing
      // is selected until the user or the program chooses.
      if (!isList && count() == 1 && !combo->isEditable()) combo->setCurrentIndex(-1);
      return at;
    }
    case kLbDeleteString: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      // takeItem only detaches the item, which then belongs to the caller and must be deleted
      // here.
      if (isList) delete list->takeItem(i); else combo->removeItem(i);
      d->itemData.erase(d->itemData.begin() + i);
      return count();
    }
    case kLbResetContent:
      if (isList) list->clear(); else combo->clear();
      d->itemData.clear();
      return 0;
    case kLbGetCount: return count();
    // A list's current row may be unselected, so it counts only when it is selected too.
    case kLbGetCurSel: return isList ? (list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1) : combo->currentIndex();
    case kLbSetCurSel: {
      int i = static_cast<int>(static_cast<std::intptr_t>(wParam));
      // An index past the end clears the selection, as -1 does, and both return kLbErr: with 3
      // entries, 3 becomes -1.
      if (i >= count()) i = -1;
      if (isList) {
        list->clearSelection();
        if (i >= 0) { list->setCurrentRow(i); list->item(i)->setSelected(true); }
      } else {
        combo->setCurrentIndex(i);
      }
      return i >= 0 ? i : kLbErr;
    }
    // Here the index is in lParam and the new state in wParam; a negative index applies the state
    // to every row.
    case kLbSetSel: {
      if (!isList) return kLbErr;
      int i = static_cast<int>(lParam);
      for (int k = 0; k < count(); ++k)
        if (i < 0 || k == i) list->item(k)->setSelected(wParam != 0);
      return 0;
    }
    case kLbGetSel: {
      int i = static_cast<int>(wParam);
      if (!isList || i < 0 || i >= count()) return kLbErr;
      return list->item(i)->isSelected() ? 1 : 0;
    }
    case kLbGetSelCount: return isList ? list->selectedItems().size() : kLbErr;
    // wParam is the capacity of the caller's array in ints; the indexes are written in ascending
    // order and those that do not fit are left out.
    case kLbGetSelItems: {
      if (!isList) return kLbErr;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int k = 0; k < count() && n < static_cast<int>(wParam); ++k)
        if (list->item(k)->isSelected()) out[n++] = k;
      return n;
    }
    case kLbGetText: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      std::string s = Utf8(textAt(i));
      // Copies the terminator too, so the buffer must hold the length from kLbGetTextLen plus one;
      // both count UTF-8 bytes.
      std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
      return static_cast<LResult>(s.size());
    }
    case kLbGetTextLen: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      return static_cast<LResult>(Utf8(textAt(i)).size());
    }
    case kLbFindString: case kLbFindStringExact: case kLbSelectString: {
      QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
      int n = count();
      int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
      for (int k = 1; k <= n; ++k) {
        // The search begins after `start`, wraps round and tries `start` itself last: with 4
        // entries and start 2 the order is 3, 0, 1, 2. A negative start searches from 0. An empty
        // list never enters the loop, so the remainder is never taken by zero.
        int i = (start + k + n) % n;
        if (start < 0) i = k - 1;
        bool hit = message == kLbFindStringExact ? textAt(i).compare(s, Qt::CaseInsensitive) == 0
                                                 : textAt(i).startsWith(s, Qt::CaseInsensitive);
        if (!hit) continue;
        if (message == kLbSelectString) {
          if (isList) { list->clearSelection(); list->setCurrentRow(i); list->item(i)->setSelected(true); }
          else combo->setCurrentIndex(i);
        }
        return i;
      }
      return kLbErr;
    }
    case kLbGetItemData: {
      int i = static_cast<int>(wParam);
      return (i < 0 || i >= count()) ? kLbErr : static_cast<LResult>(d->itemData[static_cast<size_t>(i)]);
    }
    case kLbSetItemData: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      d->itemData[static_cast<size_t>(i)] = static_cast<std::uintptr_t>(lParam);
      return 0;
    }
    case kLbGetTopIndex: return isList ? list->indexAt(QPoint(1, 1)).row() : 0;
    case kLbSetTopIndex:
      if (isList && static_cast<int>(wParam) < count()) list->scrollToItem(list->item(static_cast<int>(wParam)), QAbstractItemView::PositionAtTop);
      return 0;
  }
  // No case served the message, so the claim made before the switch is withdrawn.
  handled = false;
  return 0;
}

}  // namespace plat::detail
