// Edit controls: single-line (password, read-only, number-only, alignment)
// and multi-line.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>

#include "control_data.h"

namespace plat::detail {

// Creates the Qt widget behind an edit control and carries edit messages, text and measurements
// between it and the window. The kEsMultiLine style picks the widget class at creation; the other
// functions find out which one they hold by qobject_cast. Each text change is copied into w->text
// as UTF-8 under the tree lock, then announced to the program through Command once the lock's
// scope has ended. The selection code relies on that copy being current.
QWidget* CreateEdit(Window* w, QWidget* parent) {
  QString text = Qs(w->text);
  QWidget* widget = nullptr;
  if (w->style & kEsMultiLine) {
    auto* e = new QPlainTextEdit(parent);
    e->setPlainText(text);
    e->setReadOnly(w->style & kEsReadOnly);
    // Connected after the initial text is set, so filling the new control sends no notification.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [w, e] {
      { std::lock_guard<std::recursive_mutex> lock(TreeMutex()); w->text = Utf8(e->toPlainText()); }
      Command(w, kEnChange);
    });
    widget = e;
  } else {
    auto* e = new QLineEdit(text, parent);
    if (w->style & kEsPassword) e->setEchoMode(QLineEdit::Password);
    e->setReadOnly(w->style & kEsReadOnly);
    // The pattern also accepts an empty string, so the field can be cleared. The edit owns the
    // validator and deletes it.
    if (w->style & kEsNumber) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    // The low two bits choose the alignment; a value that is neither centre nor right falls back
    // to left.
    unsigned a = w->style & 0x3;
    e->setAlignment(a == kEsCenter ? Qt::AlignHCenter : (a == kEsRight ? Qt::AlignRight : Qt::AlignLeft));
    QObject::connect(e, &QLineEdit::textChanged, e, [w](const QString& s) {
      { std::lock_guard<std::recursive_mutex> lock(TreeMutex()); w->text = Utf8(s); }
      Command(w, kEnUpdate);
      // The program's answer to kEnUpdate may destroy the window, so w is checked before it is
      // used again.
      if (Alive(w)) Command(w, kEnChange);
    });
    widget = e;
  }
  return widget;
}

LResult EditMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  ControlData* d = w->control;
  QWidget* widget = d->widget;
  auto* line = qobject_cast<QLineEdit*>(widget);
  auto* multi = qobject_cast<QPlainTextEdit*>(widget);
  handled = true;
  switch (message) {
    case kEmLimitText:
      if (line) line->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
      return 0;
    case kEmSetReadOnly:
      if (line) line->setReadOnly(wParam != 0);
      if (multi) multi->setReadOnly(wParam != 0);
      return 1;
    case kEmSetPasswordChar:
      if (line) line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
      return 0;
    case kEmSetSel: {
      // Counted in QString units, as Qt positions are: an accented letter may take two bytes in
      // w->text but one position here.
      int n = static_cast<int>(Qs(w->text).size());
      int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
      int end = static_cast<int>(lParam);
      if (line) {
        if (start < 0) line->deselect();
        else {
          // A negative or too large end means the end of the text: with 5 characters, start 1 and
          // end -1 select 4.
          if (end < 0 || end > n) end = n;
          line->setSelection(start, end - start);
        }
      } else if (multi) {
        QTextCursor c = multi->textCursor();
        if (start >= 0) {
          if (end < 0 || end > n) end = n;
          // The first call drops the old anchor, the second stretches the selection from start.
          // textCursor() gives a copy, so it must be set back.
          c.setPosition(start);
          c.setPosition(end, QTextCursor::KeepAnchor);
          multi->setTextCursor(c);
        }
      }
      return 0;
    }
    case kEmGetSel: {
      int start = 0, end = 0;
      if (line) {
        // Without a selection selectionStart() is -1, so the caret position stands for both ends.
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? line->selectionEnd() : start;
      } else if (multi) {
        start = multi->textCursor().selectionStart();
        end = multi->textCursor().selectionEnd();
      }
      if (wParam) *reinterpret_cast<std::uint32_t*>(wParam) = static_cast<std::uint32_t>(start);
      if (lParam) *reinterpret_cast<std::uint32_t*>(lParam) = static_cast<std::uint32_t>(end);
      return MakeLParam(static_cast<unsigned>(start), static_cast<unsigned>(end));
    }
    case kEmReplaceSel: {
      QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
      if (line) line->insert(s);
      if (multi) multi->insertPlainText(s);
      return 0;
    }
    case kEmGetLineCount:
      return multi ? multi->document()->blockCount() : 1;
  }
  handled = false;
  return 0;
}

// The text fits when *need <= *room. Returns false, with both left unset, for a missing,
// multi-line, password or empty edit. With contents 100 wide and no text margins, room is 96, so
// text up to 94 wide fits.
bool SingleLineEditRoom(Window* w, int* need, int* room) {
  auto* e = qobject_cast<QLineEdit*>(w->control ? w->control->widget : nullptr);
  if (!e || e->echoMode() != QLineEdit::Normal || e->text().isEmpty()) return false;
  // The line the edit draws its text on, as the line edit lays it out: the
  // contents inside the frame, less the text margins and the two pixels
  // the edit keeps clear at either end.
  constexpr int kEndMargin = 2;
  QStyleOptionFrame frame;
  frame.initFrom(e);
  frame.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, e) : 0;
  frame.state |= QStyle::State_Sunken;
  const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &frame, e);
  const QMargins margins = e->textMargins();
  *room = contents.width() - margins.left() - margins.right() - 2 * kEndMargin;
  // The text shows whole, with the caret behind it, only when it does not
  // scroll.
  *need = e->fontMetrics().horizontalAdvance(e->text()) + 2;
  return true;
}

// New text fires the textChanged handlers of CreateEdit, which refresh w->text and notify the
// program.
void SetEditWidgetText(QWidget* widget, const QString& s) {
  if (auto* e = qobject_cast<QLineEdit*>(widget)) e->setText(s);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) m->setPlainText(s);
}

}  // namespace plat::detail
