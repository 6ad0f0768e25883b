// Menus (shared data shown by Qt menu bars and pop-ups, rebuilt from the
// data whenever they open, so a pop-up held by two trees shows each change
// in both) and accelerator tables.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "host_widget.h"
#include "platform/menus.h"
#include "platform/testdriver.h"

namespace plat {

// One entry of a menu's data. For a pop-up entry, popup is set and id stays 0. The popup pointer
// is a shared link: two menus may hold the same pop-up, so removing an entry does not by itself
// free it.
struct MenuItem {
  std::string text;
  unsigned id = 0;
  unsigned state = 0;  // kMfChecked | kMfGrayed | kMfDisabled
  Menu* popup = nullptr;
  bool separator = false;
};
struct Menu {
  std::vector<MenuItem> items;
};
struct AccelTable {
  std::vector<AccelEntry> entries;
};

namespace {
using detail::TreeMutex;
using Lock = std::lock_guard<std::recursive_mutex>;

// Registry of the live menus: CreateMenu adds to it and DestroyMenu takes out. It is allocated
// once and not freed, so it stays usable while other statics are being destroyed. Hold TreeMutex
// around any use.
std::vector<Menu*>& AllMenus() {
  static auto* v = new std::vector<Menu*>;
  return *v;
}
std::map<std::string, std::vector<MenuItemDecl>>& MenuTemplates() {
  static auto* m = new std::map<std::string, std::vector<MenuItemDecl>>;
  return *m;
}
std::map<std::string, std::vector<AccelEntry>>& AccelTemplates() {
  static auto* m = new std::map<std::string, std::vector<AccelEntry>>;
  return *m;
}

// Compares addresses without dereferencing m, so a pointer to a menu already destroyed can be
// tested here. The caller holds TreeMutex, and must keep it for as long as it relies on the
// answer.
bool Valid(Menu* m) {
  auto& all = AllMenus();
  return m && std::find(all.begin(), all.end(), m) != all.end();
}

// The item addressed by position or (searching pop-ups too) by command id.
MenuItem* Find(Menu* menu, unsigned item, unsigned flags, Menu** owner = nullptr) {
  // The result points into a vector, so it is good only until that menu's items change; callers
  // keep TreeMutex from the search to the last use. On success owner receives the menu that
  // directly holds the entry, which may be a nested pop-up.
  if (!Valid(menu)) return nullptr;
  if (flags & kMfByPosition) {
    if (item >= menu->items.size()) return nullptr;
    if (owner) *owner = menu;
    return &menu->items[item];
  }
  // The commands of this level are tried before any pop-up is entered, so with a duplicate id the
  // outer entry wins. Pop-up entries and separators cannot be found by id, only by position.
  for (auto& it : menu->items) {
    if (!it.popup && !it.separator && it.id == item) {
      if (owner) *owner = menu;
      return &it;
    }
  }
  for (auto& it : menu->items) {
    if (it.popup && it.popup != menu)
      if (MenuItem* found = Find(it.popup, item, flags, owner)) return found;
  }
  return nullptr;
}

// The kMfPopup flag decides how idOrPopup is read: as a Menu pointer with it, as a command id
// without it. Just the three state bits are kept from flags, and a null text becomes an empty
// string.
MenuItem MakeItem(unsigned flags, std::uintptr_t idOrPopup, const char* text) {
  MenuItem m;
  m.separator = (flags & kMfSeparator) != 0;
  m.text = text ? text : "";
  if (flags & kMfPopup) m.popup = reinterpret_cast<Menu*>(idOrPopup);
  else m.id = static_cast<unsigned>(idOrPopup);
  m.state = flags & (kMfChecked | kMfGrayed | kMfDisabled);
  return m;
}

// Creates a fresh menu tree, depth first: a nested pop-up is complete before it is appended to its
// parent. A declaration with kMfPopup but no children still becomes a pop-up, an empty one the
// program can fill later.
Menu* Build(const std::vector<MenuItemDecl>& decls) {
  Menu* m = CreateMenu();
  for (auto& d : decls) {
    if (d.separator) AppendMenu(m, kMfSeparator, 0, nullptr);
    else if (!d.popup.empty() || (d.flags & kMfPopup))
      AppendMenu(m, kMfPopup | (d.flags & ~kMfPopup), reinterpret_cast<std::uintptr_t>(Build(d.popup)), d.text.c_str());
    else AppendMenu(m, d.flags, d.id, d.text.c_str());
  }
  return m;
}

QString MenuText(const std::string& s) {
  // A tab separates the shortcut text, shown right-aligned by Qt too.
  return detail::Qs(s);
}

void Fill(QMenu* qm, Menu* menu, Window* w);

// Marks the pop-up menus made here among the bar's own (its extension's).
constexpr char kLayerPopup[] = "qnLayerPopup";

// The new menu starts empty and is filled when it is about to show. Nested levels are thus made
// one at a time as the user opens them, which also keeps a menu that contains itself from being
// expanded without end.
QMenu* PopupFor(QWidget* parent, Menu* popup, Window* w, int index, Menu* parentMenu) {
  auto* qm = new QMenu(parent);
  qm->setProperty(kLayerPopup, true);
  QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, popup, w, index, parentMenu] {
    (void)parentMenu;
    // The window hears of the pop-up before it is filled, so checks, grayed states or entries
    // changed in its handler already show in this opening. A null w, as TrackPopupMenu passes,
    // skips the notice.
    if (w && detail::Alive(w))
      detail::Notify(w, kWmInitMenuPopup, reinterpret_cast<WParam>(popup), static_cast<LParam>(index));
    Fill(qm, popup, w);
  });
  return qm;
}

// The pop-up menus a menu or bar made for its entries the last time it was
// filled: clearing takes only the entries, so each fill would keep them.
// Empties a menu or bar before it is filled again. Clearing takes the
// entries off but keeps what the last fill made (the pop-up menus, and the
// bar's own actions), so each fill would keep them all.
void Empty(QWidget* owner) {
  // The property test leaves alone child menus that Qt made for itself, such as the bar's
  // extension menu.
  for (QMenu* popup : owner->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
    if (popup->property(kLayerPopup).toBool()) detail::DoomWidget(popup);
  // Collected before clearing, because afterwards the owner no longer lists them. QMenu::clear
  // deletes actions the menu owns while QMenuBar::clear merely removes them; the QPointers turn
  // null in the first case, so nothing is deleted twice.
  std::vector<QPointer<QAction>> actions;
  for (QAction* a : owner->actions())
    if (a->parent() == owner) actions.emplace_back(a);
  if (auto* menu = qobject_cast<QMenu*>(owner)) menu->clear();
  else if (auto* bar = qobject_cast<QMenuBar*>(owner)) bar->clear();
  for (const QPointer<QAction>& a : actions) delete a.data();  // null when clearing took it
}

// Works from a copy taken under the lock, so the Qt calls below run without holding TreeMutex. A
// menu destroyed in the meantime leaves qm empty. Each entry yields exactly one action, in data
// order, and TrackPopupMenu relies on that to map an action back to its entry.
void Fill(QMenu* qm, Menu* menu, Window* w) {
  Empty(qm);
  std::vector<MenuItem> items;
  {
    Lock lock(TreeMutex());
    if (!Valid(menu)) return;
    items = menu->items;
  }
  int index = 0;
  for (auto& it : items) {
    if (it.separator) {
      qm->addSeparator();
    } else if (it.popup) {
      QMenu* sub = PopupFor(qm, it.popup, w, index, menu);
      sub->setTitle(MenuText(it.text));
      qm->addMenu(sub)->setEnabled(!(it.state & (kMfGrayed | kMfDisabled)));
    } else {
      QAction* a = qm->addAction(MenuText(it.text));
      // Checkable just while checked, so an unchecked entry shows no empty box. Qt may toggle the
      // action on a click, but the data is untouched and the next fill shows its state again.
      a->setCheckable(it.state & kMfChecked);
      a->setChecked(it.state & kMfChecked);
      a->setEnabled(!(it.state & (kMfGrayed | kMfDisabled)));
      unsigned id = it.id;
      QObject::connect(a, &QAction::triggered, a, [w, id] {
        if (w) PostMessage(w, kWmCommand, MakeWParam(id, kFromMenu), 0);
      });
      QObject::connect(a, &QAction::hovered, a, [w, id, menu] {
        if (w && detail::Alive(w)) detail::Notify(w, kWmMenuSelect, MakeWParam(id, 0), reinterpret_cast<LParam>(menu));
      });
    }
    // Separators count too, so the index a pop-up reports is its position in the menu data.
    ++index;
  }
}

// Clicks on the bar reach the procedure as non-client clicks first; the
// menu opens only when the procedure lets the default procedure see them.
class BarFilter : public QObject {
 public:
  explicit BarFilter(Window* w, QObject* parent) : QObject(parent), w_(w) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // Returning false lets the bar handle the event as usual; returning true swallows it.
    if (e->type() != QEvent::MouseButtonPress || !detail::Alive(w_)) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    QPoint g = me->globalPosition().toPoint();
    {
      Lock lock(TreeMutex());
      // Slot -1000 carries the verdict: it is cleared here, and if it is still 0 once the
      // procedure has run, the press is swallowed and no menu opens. The lock is released before
      // the procedure is called and taken again to read the slot.
      w_->longs[-1000] = 0;
    }
    detail::Notify(w_, kWmNcLButtonDown, kHtMenu, PackPoint(g.x(), g.y()));
    // The procedure may have destroyed the window, so w_ must not be touched before this check.
    if (!detail::Alive(w_)) return true;
    Lock lock(TreeMutex());
    return w_->longs[-1000] == 0;
  }

 private:
  Window* w_;
};

// Brings the bar in line with w->menu: removes it when there is no menu, creates it on first need,
// otherwise refills the existing one. Runs on the GUI thread. Does nothing when the outer widget
// is not a FrameWidget.
void RebuildBar(Window* w) {
  auto* frame = dynamic_cast<detail::FrameWidget*>(w->outer.data());
  if (!frame) return;
  QMenuBar* bar = frame->menuBar();
  if (!w->menu) {
    if (bar) {
      frame->setMenuBar(nullptr);
      bar->deleteLater();
    }
    return;
  }
  if (!bar) {
    bar = new QMenuBar(frame);
    bar->setNativeMenuBar(false);
    // Installed only on creation, since the bar is reused by later rebuilds and a second filter
    // would report each click twice. The bar is the filter's parent and deletes it.
    bar->installEventFilter(new BarFilter(w, bar));
  }
  bar->setEnabled(w->enabled);
  Empty(bar);
  std::vector<MenuItem> items;
  {
    Lock lock(TreeMutex());
    // If the menu was destroyed while still attached to the window, the bar simply ends up empty.
    if (Valid(w->menu)) items = w->menu->items;
  }
  int index = 0;
  for (auto& it : items) {
    if (it.separator) {
      bar->addSeparator();
    } else if (it.popup) {
      QMenu* sub = PopupFor(bar, it.popup, w, index, w->menu);
      sub->setTitle(MenuText(it.text));
      bar->addMenu(sub)->setEnabled(!(it.state & (kMfGrayed | kMfDisabled)));
    } else {
      QAction* a = bar->addAction(MenuText(it.text));
      unsigned id = it.id;
      QObject::connect(a, &QAction::triggered, a, [w, id] { PostMessage(w, kWmCommand, MakeWParam(id, kFromMenu), 0); });
    }
    ++index;
  }
  frame->setMenuBar(bar);
}
}  // namespace

namespace detail {
void InstallMenuBar(Window* w) { RebuildBar(w); }
void FreeMenuBar(Window*) {}
// Null when the window's outer widget is not a FrameWidget or has no bar; callers on the GUI
// thread must check.
QMenuBar* MenuBarOf(Window* w) {
  auto* frame = dynamic_cast<FrameWidget*>(w->outer.data());
  return frame ? frame->menuBar() : nullptr;
}
}  // namespace detail

// Registering a name again replaces its template. Menus already loaded from it keep their entries,
// as LoadMenu builds from a copy.
void RegisterMenuTemplate(const std::string& name, std::vector<MenuItemDecl> items) {
  Lock lock(TreeMutex());
  MenuTemplates()[name] = std::move(items);
}

// Each call builds an independent menu tree, so changing one loaded menu does not affect another
// of the same name. Returns null for an unregistered name.
Menu* LoadMenu(Instance, const std::string& name) {
  std::vector<MenuItemDecl> decls;
  {
    Lock lock(TreeMutex());
    auto it = MenuTemplates().find(name);
    if (it == MenuTemplates().end()) return nullptr;
    decls = it->second;
  }
  return Build(decls);
}

Menu* CreateMenu() {
  Lock lock(TreeMutex());
  auto* m = new Menu;
  AllMenus().push_back(m);
  return m;
}
Menu* CreatePopupMenu() { return CreateMenu(); }

bool IsMenu(Menu* m) {
  Lock lock(TreeMutex());
  return Valid(m);
}

// Looks through all live menus, so the caller must first drop its own link to popup; otherwise
// that link counts as a holder. Needs TreeMutex held.
static bool HeldElsewhere(Menu* popup) {
  for (Menu* m : AllMenus())
    for (auto& it : m->items)
      if (it.popup == popup) return true;
  return false;
}

// Destroys the menu and those of its pop-ups that no other live menu holds. If A and B both hold
// P, destroying A keeps P, and destroying B afterwards frees it. The recursion relies on TreeMutex
// being recursive.
bool DestroyMenu(Menu* menu) {
  Lock lock(TreeMutex());
  if (!Valid(menu)) return false;
  std::vector<Menu*> popups;
  for (auto& it : menu->items)
    if (it.popup) popups.push_back(it.popup);
  auto& all = AllMenus();
  all.erase(std::remove(all.begin(), all.end(), menu), all.end());
  delete menu;
  // The menu is already gone from the registry, so its own links no longer count. Valid is needed
  // because a pop-up listed twice, or nested in an earlier one, may have been destroyed by a
  // previous round.
  for (Menu* p : popups)
    if (Valid(p) && !HeldElsewhere(p)) DestroyMenu(p);
  return true;
}

bool AppendMenu(Menu* menu, unsigned flags, std::uintptr_t idOrPopup, const char* text) {
  Lock lock(TreeMutex());
  if (!Valid(menu)) return false;
  menu->items.push_back(MakeItem(flags, idOrPopup, text));
  return true;
}

// Inserts before the addressed entry. With kMfByPosition, position 9 in a menu of 3 entries
// appends at index 3. By command id the new entry goes into whichever nested pop-up holds that id;
// an unknown id appends to menu itself.
bool InsertMenu(Menu* menu, unsigned position, unsigned flags, std::uintptr_t idOrPopup, const char* text) {
  Lock lock(TreeMutex());
  if (!Valid(menu)) return false;
  Menu* owner = menu;
  size_t at = menu->items.size();
  if (flags & kMfByPosition) {
    if (position < at) at = position;
  } else if (MenuItem* it = Find(menu, position, 0, &owner)) {
    // Turns the pointer into an index before the insertion, which may reallocate the vector.
    at = static_cast<size_t>(it - owner->items.data());
  }
  owner->items.insert(owner->items.begin() + static_cast<long>(at), MakeItem(flags & ~kMfByPosition, idOrPopup, text));
  return true;
}

// Replaces the entry as a whole: text, id and state come from the arguments, so a check mark is
// lost unless flags repeats it. A pop-up the entry held is unlinked but not destroyed.
bool ModifyMenu(Menu* menu, unsigned position, unsigned flags, std::uintptr_t idOrPopup, const char* text) {
  Lock lock(TreeMutex());
  MenuItem* it = Find(menu, position, flags);
  if (!it) return false;
  *it = MakeItem(flags & ~kMfByPosition, idOrPopup, text);
  return true;
}

// Takes the entry out but leaves its pop-up alive, so the program can attach it elsewhere;
// DeleteMenu also destroys a pop-up nobody else holds.
bool RemoveMenu(Menu* menu, unsigned position, unsigned flags) {
  Lock lock(TreeMutex());
  Menu* owner = nullptr;
  MenuItem* it = Find(menu, position, flags, &owner);
  if (!it) return false;
  owner->items.erase(owner->items.begin() + (it - owner->items.data()));
  return true;
}

bool DeleteMenu(Menu* menu, unsigned position, unsigned flags) {
  Lock lock(TreeMutex());
  Menu* owner = nullptr;
  MenuItem* it = Find(menu, position, flags, &owner);
  if (!it) return false;
  // Read before the erase, which invalidates it. The erase in turn must come before HeldElsewhere,
  // or this very entry would keep the pop-up alive.
  Menu* popup = it->popup;
  owner->items.erase(owner->items.begin() + (it - owner->items.data()));
  if (popup && !HeldElsewhere(popup)) DestroyMenu(popup);
  return true;
}

int GetMenuItemCount(Menu* menu) {
  Lock lock(TreeMutex());
  return Valid(menu) ? static_cast<int>(menu->items.size()) : -1;
}
// A pop-up entry has no command id and gives kMenuError, as does a bad position; a separator gives
// 0.
unsigned GetMenuItemId(Menu* menu, int position) {
  Lock lock(TreeMutex());
  if (!Valid(menu) || position < 0 || position >= static_cast<int>(menu->items.size())) return kMenuError;
  auto& it = menu->items[static_cast<size_t>(position)];
  return it.popup ? kMenuError : (it.separator ? 0 : it.id);
}
Menu* GetSubMenu(Menu* menu, int position) {
  Lock lock(TreeMutex());
  if (!Valid(menu) || position < 0 || position >= static_cast<int>(menu->items.size())) return nullptr;
  return menu->items[static_cast<size_t>(position)].popup;
}

// Returns the previous check bit, or kMenuError if there is no such entry. Just the data changes;
// a pop-up shows it the next time it opens.
unsigned CheckMenuItem(Menu* menu, unsigned item, unsigned flags) {
  Lock lock(TreeMutex());
  MenuItem* it = Find(menu, item, flags);
  if (!it) return kMenuError;
  unsigned old = it->state & kMfChecked;
  it->state = (it->state & ~kMfChecked) | (flags & kMfChecked);
  return old;
}
// Both bits are replaced together, so flags with neither of them enables the entry. An entry on
// the bar itself keeps its look until DrawMenuBar or SetMenu rebuilds the bar.
unsigned EnableMenuItem(Menu* menu, unsigned item, unsigned flags) {
  Lock lock(TreeMutex());
  MenuItem* it = Find(menu, item, flags);
  if (!it) return kMenuError;
  unsigned old = it->state & (kMfGrayed | kMfDisabled);
  it->state = (it->state & ~(kMfGrayed | kMfDisabled)) | (flags & (kMfGrayed | kMfDisabled));
  return old;
}
unsigned GetMenuState(Menu* menu, unsigned item, unsigned flags) {
  Lock lock(TreeMutex());
  MenuItem* it = Find(menu, item, flags);
  if (!it) return kMenuError;
  unsigned s = it->state | (it->separator ? kMfSeparator : 0u);
  // A pop-up's entry count goes above the low eight bits: 5 entries add 5 << 8 = 0x500.
  if (it->popup) s |= kMfPopup | (static_cast<unsigned>(it->popup->items.size()) << 8);
  return s;
}
std::string GetMenuString(Menu* menu, unsigned item, unsigned flags) {
  Lock lock(TreeMutex());
  MenuItem* it = Find(menu, item, flags);
  return it ? it->text : std::string();
}
// Checks one entry of the inclusive range and clears the others: first 10, last 12, check 11 sets
// 11 and clears 10 and 12. Entries not found are skipped, and a check outside the range clears
// them all.
bool CheckMenuRadioItem(Menu* menu, unsigned first, unsigned last, unsigned check, unsigned flags) {
  for (unsigned i = first; i <= last; ++i)
    CheckMenuItem(menu, i, (flags & kMfByPosition) | (i == check ? kMfChecked : 0u));
  return true;
}

Menu* GetMenu(Window* w) { return detail::Alive(w) ? w->menu : nullptr; }
// Refused for windows with a parent. A null menu removes the bar. The menu attached before is not
// destroyed and stays the caller's to free.
bool SetMenu(Window* w, Menu* menu) {
  if (!detail::Alive(w) || w->parent) return false;
  w->menu = menu;
  detail::RunOnGuiThread([w] { RebuildBar(w); });
  return true;
}
// Needed after changing entries of an attached menu's top level, because the bar, unlike pop-ups,
// is not refilled on opening.
bool DrawMenuBar(Window* w) {
  if (!detail::Alive(w)) return false;
  detail::RunOnGuiThread([w] { RebuildBar(w); });
  return true;
}
// One menu, built on the first call, serves all windows; both arguments are ignored, so a change
// made through one window is seen by the others.
Menu* GetSystemMenu(Window*, bool) {
  static Menu* sys = [] {
    Menu* m = CreatePopupMenu();
    AppendMenu(m, 0, kScRestore, "&Restore");
    AppendMenu(m, 0, kScMinimize, "Mi&nimize");
    AppendMenu(m, 0, kScMaximize, "Ma&ximize");
    AppendMenu(m, kMfSeparator, 0, nullptr);
    AppendMenu(m, 0, kScClose, "&Close");
    return m;
  }();
  return sys;
}

// Returns 0 when nothing was chosen. Otherwise it returns the command id with kTpmReturnCmd, or
// posts the command to w and returns 1.
int TrackPopupMenu(Menu* menu, unsigned flags, int x, int y, int, Window* w, const Rect*) {
  if (!IsMenu(menu)) return 0;
  unsigned chosen = 0;
  ScriptedRequest req;
  req.kind = "popupmenu";
  req.owner = w;
  req.fields["x"] = std::to_string(x);
  req.fields["y"] = std::to_string(y);
  ScriptedAnswer ans;
  // A scripted answer stands in for the user: no pop-up is shown, and a timeout counts as
  // dismissing it.
  if (detail::TakeScriptedAnswer("popupmenu", req, &ans)) {
    chosen = ans.timedOut ? 0u : static_cast<unsigned>(ans.result);
  } else {
    detail::RunOnGuiThread([&] {
      QMenu qm(detail::WidgetOf(w));
      // Filled with a null window so the actions post nothing themselves; the command is reported
      // once, from the result of exec.
      Fill(&qm, menu, nullptr);
      QAction* a = nullptr;
      {
        detail::NativeModalScope modal(&qm);
        a = qm.exec(QPoint(x, y));
      }
      if (!a) return;
      // Find the id by walking the data in the order Fill added it.
      std::function<bool(QMenu*, Menu*)> walk = [&](QMenu* q, Menu* m) {
        auto acts = q->actions();
        Lock lock(TreeMutex());
        // Bounded by both lists, as the data may have changed while the pop-up was open. A
        // sub-menu that was not opened has no actions yet and ends the loop at once.
        for (int i = 0; i < acts.size() && i < static_cast<int>(m->items.size()); ++i) {
          if (acts[i] == a) { chosen = m->items[static_cast<size_t>(i)].id; return true; }
          if (acts[i]->menu() && m->items[static_cast<size_t>(i)].popup && walk(acts[i]->menu(), m->items[static_cast<size_t>(i)].popup)) return true;
        }
        return false;
      };
      walk(&qm, menu);
    });
  }
  if (!chosen) return 0;
  if (flags & kTpmReturnCmd) return static_cast<int>(chosen);
  if (w) PostMessage(w, kWmCommand, MakeWParam(chosen, kFromMenu), 0);
  return 1;
}

// ---- accelerators --------------------------------------------------------------
void RegisterAcceleratorTable(const std::string& name, std::vector<AccelEntry> entries) {
  Lock lock(TreeMutex());
  AccelTemplates()[name] = std::move(entries);
}
// The caller gets its own copy of the registered entries and frees it with
// DestroyAcceleratorTable.
AccelTable* LoadAccelerators(Instance, const std::string& name) {
  Lock lock(TreeMutex());
  auto it = AccelTemplates().find(name);
  if (it == AccelTemplates().end()) return nullptr;
  return new AccelTable{it->second};
}
AccelTable* CreateAcceleratorTable(const std::vector<AccelEntry>& entries) { return new AccelTable{entries}; }
bool DestroyAcceleratorTable(AccelTable* table) {
  delete table;
  return table != nullptr;
}

// Returns true when the message matched an entry and its command was sent, so the caller should
// not dispatch it further. The first matching entry wins.
bool TranslateAccelerator(Window* window, AccelTable* table, const Msg* msg) {
  if (!table || !msg || !detail::Alive(window)) return false;
  bool keyDown = msg->message == kWmKeyDown || msg->message == kWmSysKeyDown;
  bool charMsg = msg->message == kWmChar || msg->message == kWmSysChar;
  if (!keyDown && !charMsg) return false;
  bool shift = GetKeyState(kVkShift) < 0, ctrl = GetKeyState(kVkControl) < 0;
  // Alt is read from the message kind, while Shift and Ctrl come from the key state, where a
  // negative value means down.
  bool alt = msg->message == kWmSysKeyDown || msg->message == kWmSysChar;
  for (auto& e : table->entries) {
    bool hit;
    if (e.flags & kFVirtKey) {
      // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
      hit = keyDown && e.key == msg->wParam && shift == ((e.flags & kFShift) != 0) &&
            ctrl == ((e.flags & kFControl) != 0) && alt == ((e.flags & kFAlt) != 0);
    } else {
      // Character entries ignore Shift and Ctrl, whose effect is already in the character.
      hit = charMsg && e.key == msg->wParam && alt == ((e.flags & kFAlt) != 0);
    }
    if (!hit) continue;
    SendMessage(window, kWmCommand, MakeWParam(e.command, kFromAccelerator), 0);
    return true;
  }
  return false;
}

}  // namespace plat
