// Built-in controls: class names, styles, the messages each control
// understands and the notifications it sends to its parent.
//
// Every control is a window: create it with CreateWindowEx (or a dialog
// template) by class name, address it by id, talk to it with SendMessage.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {

// Class names.
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kListBoxClass = "LISTBOX";
inline constexpr const char* kComboBoxClass = "COMBOBOX";
inline constexpr const char* kScrollBarClass = "SCROLLBAR";
inline constexpr const char* kUpDownClass = "msctls_updown32";
inline constexpr const char* kTrackbarClass = "msctls_trackbar32";
inline constexpr const char* kTabControlClass = "SysTabControl32";

// ---- buttons -------------------------------------------------------------------
inline constexpr unsigned kBsPushButton = 0x0;
inline constexpr unsigned kBsDefPushButton = 0x1;
inline constexpr unsigned kBsCheckBox = 0x2;
inline constexpr unsigned kBsAutoCheckBox = 0x3;
inline constexpr unsigned kBsRadioButton = 0x4;
inline constexpr unsigned kBs3State = 0x5;
inline constexpr unsigned kBsAuto3State = 0x6;
inline constexpr unsigned kBsGroupBox = 0x7;
inline constexpr unsigned kBsAutoRadioButton = 0x9;
inline constexpr unsigned kBsOwnerDraw = 0xB;
inline constexpr unsigned kBsTypeMask = 0xF;
inline constexpr unsigned kBsLeftText = 0x20;
inline constexpr unsigned kBsPushLike = 0x1000;
inline constexpr unsigned kBsMultiLine = 0x2000;
inline constexpr unsigned kBsNotify = 0x4000;
inline constexpr unsigned kBmGetCheck = 0x00F0;
inline constexpr unsigned kBmSetCheck = 0x00F1;
inline constexpr unsigned kBmGetState = 0x00F2;
inline constexpr unsigned kBmSetState = 0x00F3;
inline constexpr unsigned kBmSetStyle = 0x00F4;
inline constexpr unsigned kBmClick = 0x00F5;
inline constexpr unsigned kBstUnchecked = 0;
inline constexpr unsigned kBstChecked = 1;
inline constexpr unsigned kBstIndeterminate = 2;
inline constexpr unsigned kBstPushed = 4;
inline constexpr unsigned kBstFocus = 8;
inline constexpr unsigned kBnClicked = 0;
inline constexpr unsigned kBnDoubleClicked = 5;
inline constexpr unsigned kBnSetFocus = 6;
inline constexpr unsigned kBnKillFocus = 7;

// Owner-drawn buttons send kWmDrawItem to their parent with this record
// (lParam): press and release arrive as state kOdsSelected set or clear.
inline constexpr unsigned kOdaDrawEntire = 1;
inline constexpr unsigned kOdaSelect = 2;
inline constexpr unsigned kOdaFocus = 4;
inline constexpr unsigned kOdsSelected = 0x1;
inline constexpr unsigned kOdsGrayed = 0x2;
inline constexpr unsigned kOdsDisabled = 0x4;
inline constexpr unsigned kOdsFocus = 0x10;
inline constexpr unsigned kOdtButton = 4;
struct DrawItemStruct {
  unsigned ctlType = kOdtButton;
  unsigned ctlId = 0;
  unsigned itemId = 0;
  unsigned itemAction = 0;
  unsigned itemState = 0;
  Window* item = nullptr;
  Dc* dc = nullptr;
  Rect rcItem;
  std::uintptr_t itemData = 0;
};

// ---- statics -------------------------------------------------------------------
inline constexpr unsigned kSsLeft = 0x0;
inline constexpr unsigned kSsCenter = 0x1;
inline constexpr unsigned kSsRight = 0x2;
inline constexpr unsigned kSsBlackRect = 0x4;
inline constexpr unsigned kSsGrayRect = 0x5;
inline constexpr unsigned kSsBlackFrame = 0x7;
inline constexpr unsigned kSsEtchedHorz = 0x10;
inline constexpr unsigned kSsEtchedFrame = 0x12;
inline constexpr unsigned kSsNoPrefix = 0x80;  // '&' shows as itself
inline constexpr unsigned kSsNotify = 0x100;
inline constexpr unsigned kSsSunken = 0x1000;
// One line; a text too wide for the control ends in "...".
inline constexpr unsigned kSsEndEllipsis = 0x4000;
// Image statics: the control's text names the icon or bitmap resource
// (platform/resources.h) shown from its top-left corner (kSsCenterImage:
// centred). kStmSetImage (wParam kImageBitmap/kImageIcon, lParam the
// handle, which stays the caller's) returns the previous image.
inline constexpr unsigned kSsIcon = 0x3;
inline constexpr unsigned kSsBitmap = 0xE;
inline constexpr unsigned kSsTypeMask = 0x1F;
inline constexpr unsigned kSsCenterImage = 0x200;
inline constexpr unsigned kStmSetIcon = 0x0170;
inline constexpr unsigned kStmGetIcon = 0x0171;
inline constexpr unsigned kStmSetImage = 0x0172;
inline constexpr unsigned kStmGetImage = 0x0173;

// ---- edits ---------------------------------------------------------------------
inline constexpr unsigned kEsLeft = 0x0;
inline constexpr unsigned kEsCenter = 0x1;
inline constexpr unsigned kEsRight = 0x2;
inline constexpr unsigned kEsMultiLine = 0x4;
inline constexpr unsigned kEsUpperCase = 0x8;
inline constexpr unsigned kEsPassword = 0x20;
inline constexpr unsigned kEsAutoVScroll = 0x40;
inline constexpr unsigned kEsAutoHScroll = 0x80;
inline constexpr unsigned kEsReadOnly = 0x800;
inline constexpr unsigned kEsWantReturn = 0x1000;
inline constexpr unsigned kEsNumber = 0x2000;
inline constexpr unsigned kEmGetSel = 0x00B0;
inline constexpr unsigned kEmSetSel = 0x00B1;
inline constexpr unsigned kEmReplaceSel = 0x00C2;
inline constexpr unsigned kEmLimitText = 0x00C5;
inline constexpr unsigned kEmGetLineCount = 0x00BA;
inline constexpr unsigned kEmSetPasswordChar = 0x00CC;
inline constexpr unsigned kEmSetReadOnly = 0x00CF;
inline constexpr unsigned kEnSetFocus = 0x0100;
inline constexpr unsigned kEnKillFocus = 0x0200;
inline constexpr unsigned kEnChange = 0x0300;
inline constexpr unsigned kEnUpdate = 0x0400;
inline constexpr unsigned kEnMaxText = 0x0501;

// ---- list boxes ----------------------------------------------------------------
inline constexpr unsigned kLbsNotify = 0x1;
inline constexpr unsigned kLbsSort = 0x2;
inline constexpr unsigned kLbsMultipleSel = 0x8;
inline constexpr unsigned kLbsExtendedSel = 0x800;
inline constexpr unsigned kLbAddString = 0x0180;
inline constexpr unsigned kLbInsertString = 0x0181;
inline constexpr unsigned kLbDeleteString = 0x0182;
inline constexpr unsigned kLbResetContent = 0x0184;
inline constexpr unsigned kLbSetSel = 0x0185;
inline constexpr unsigned kLbSetCurSel = 0x0186;
inline constexpr unsigned kLbGetSel = 0x0187;
inline constexpr unsigned kLbGetCurSel = 0x0188;
inline constexpr unsigned kLbGetText = 0x0189;
inline constexpr unsigned kLbGetTextLen = 0x018A;
inline constexpr unsigned kLbGetCount = 0x018B;
inline constexpr unsigned kLbSelectString = 0x018C;
inline constexpr unsigned kLbGetTopIndex = 0x018E;
inline constexpr unsigned kLbFindString = 0x018F;
inline constexpr unsigned kLbGetSelCount = 0x0190;
inline constexpr unsigned kLbGetSelItems = 0x0191;
inline constexpr unsigned kLbSetTopIndex = 0x0197;
inline constexpr unsigned kLbGetItemData = 0x0199;
inline constexpr unsigned kLbSetItemData = 0x019A;
inline constexpr unsigned kLbFindStringExact = 0x01A2;
inline constexpr unsigned kLbnSelChange = 1;
inline constexpr unsigned kLbnDblClk = 2;
inline constexpr unsigned kLbnSetFocus = 4;
inline constexpr unsigned kLbnKillFocus = 5;
constexpr int kLbErr = -1;

// ---- combo boxes ---------------------------------------------------------------
inline constexpr unsigned kCbsSimple = 0x1;
inline constexpr unsigned kCbsDropDown = 0x2;
inline constexpr unsigned kCbsDropDownList = 0x3;
inline constexpr unsigned kCbsSort = 0x100;
inline constexpr unsigned kCbLimitText = 0x0141;
inline constexpr unsigned kCbAddString = 0x0143;
inline constexpr unsigned kCbDeleteString = 0x0144;
inline constexpr unsigned kCbGetCount = 0x0146;
inline constexpr unsigned kCbGetCurSel = 0x0147;
inline constexpr unsigned kCbGetLbText = 0x0148;
inline constexpr unsigned kCbGetLbTextLen = 0x0149;
inline constexpr unsigned kCbInsertString = 0x014A;
inline constexpr unsigned kCbResetContent = 0x014B;
inline constexpr unsigned kCbFindString = 0x014C;
inline constexpr unsigned kCbSelectString = 0x014D;
inline constexpr unsigned kCbSetCurSel = 0x014E;
inline constexpr unsigned kCbShowDropDown = 0x014F;
inline constexpr unsigned kCbGetItemData = 0x0150;
inline constexpr unsigned kCbSetItemData = 0x0151;
inline constexpr unsigned kCbFindStringExact = 0x0158;
inline constexpr unsigned kCbnSelChange = 1;
inline constexpr unsigned kCbnDblClk = 2;
inline constexpr unsigned kCbnSetFocus = 3;
inline constexpr unsigned kCbnKillFocus = 4;
inline constexpr unsigned kCbnEditChange = 5;
inline constexpr unsigned kCbnDropDown = 7;
inline constexpr unsigned kCbnCloseUp = 8;
inline constexpr unsigned kCbnSelEndOk = 9;
constexpr int kCbErr = -1;

// ---- scroll bars and trackbars ---------------------------------------------------
inline constexpr unsigned kSbsHorz = 0x0;
inline constexpr unsigned kSbsVert = 0x1;
inline constexpr unsigned kSbmSetPos = 0x00E0;
inline constexpr unsigned kSbmGetPos = 0x00E1;
inline constexpr unsigned kSbmSetRange = 0x00E2;
inline constexpr unsigned kSbmGetRange = 0x00E3;
inline constexpr unsigned kSbmSetRangeRedraw = 0x00E6;
inline constexpr unsigned kSbmSetScrollInfo = 0x00E9;
inline constexpr unsigned kSbmGetScrollInfo = 0x00EA;
// Scroll codes (low word of kWmHScroll/kWmVScroll wParam; the high word
// holds the position for the thumb codes).
inline constexpr unsigned kSbLineUp = 0;
inline constexpr unsigned kSbLineLeft = 0;
inline constexpr unsigned kSbLineDown = 1;
inline constexpr unsigned kSbLineRight = 1;
inline constexpr unsigned kSbPageUp = 2;
inline constexpr unsigned kSbPageLeft = 2;
inline constexpr unsigned kSbPageDown = 3;
inline constexpr unsigned kSbPageRight = 3;
inline constexpr unsigned kSbThumbPosition = 4;
inline constexpr unsigned kSbThumbTrack = 5;
inline constexpr unsigned kSbTop = 6;
inline constexpr unsigned kSbLeft = 6;
inline constexpr unsigned kSbBottom = 7;
inline constexpr unsigned kSbRight = 7;
inline constexpr unsigned kSbEndScroll = 8;
inline constexpr unsigned kSifRange = 0x1;
inline constexpr unsigned kSifPage = 0x2;
inline constexpr unsigned kSifPos = 0x4;
inline constexpr unsigned kSifTrackPos = 0x10;
inline constexpr unsigned kSifAll = 0x17;
struct ScrollInfo {
  unsigned mask = 0;
  int min = 0, max = 0;
  unsigned page = 0;
  int pos = 0;
  int trackPos = 0;
};
inline constexpr int kSbHorz = 0;
inline constexpr int kSbVert = 1;
inline constexpr int kSbCtl = 2;
// kSbCtl: the scroll-bar control given; kSbHorz / kSbVert: that window's
// own bars (platform/scrolling.h).
int SetScrollInfo(Window* bar, int kind, const ScrollInfo& info, bool redraw);
bool GetScrollInfo(Window* bar, int kind, ScrollInfo* info);
int SetScrollPos(Window* bar, int kind, int pos, bool redraw);
int GetScrollPos(Window* bar, int kind);
bool SetScrollRange(Window* bar, int kind, int min, int max, bool redraw);

inline constexpr unsigned kTbsHorz = 0x0;
inline constexpr unsigned kTbsVert = 0x2;
inline constexpr unsigned kTbsAutoTicks = 0x1;
inline constexpr unsigned kTbsNoTicks = 0x10;
inline constexpr unsigned kTbmGetPos = 0x0400;
inline constexpr unsigned kTbmGetRangeMin = 0x0401;
inline constexpr unsigned kTbmGetRangeMax = 0x0402;
inline constexpr unsigned kTbmSetPos = 0x0405;
inline constexpr unsigned kTbmSetRange = 0x0406;
inline constexpr unsigned kTbmSetRangeMin = 0x0407;
inline constexpr unsigned kTbmSetRangeMax = 0x0408;
inline constexpr unsigned kTbmSetTicFreq = 0x0414;
inline constexpr unsigned kTbmSetPageSize = 0x0415;
inline constexpr unsigned kTbmSetLineSize = 0x0417;

// ---- up-down controls ------------------------------------------------------------
inline constexpr unsigned kUdsWrap = 0x1;
inline constexpr unsigned kUdsSetBuddyInt = 0x2;
inline constexpr unsigned kUdsAlignRight = 0x4;
inline constexpr unsigned kUdsAlignLeft = 0x8;
inline constexpr unsigned kUdsAutoBuddy = 0x10;
inline constexpr unsigned kUdsArrowKeys = 0x20;
inline constexpr unsigned kUdsHorz = 0x40;
inline constexpr unsigned kUdsNoThousands = 0x80;
inline constexpr unsigned kUdmSetRange = 0x0465;
inline constexpr unsigned kUdmGetRange = 0x0466;
inline constexpr unsigned kUdmSetPos = 0x0467;
inline constexpr unsigned kUdmGetPos = 0x0468;
inline constexpr unsigned kUdmSetBuddy = 0x0469;
inline constexpr unsigned kUdmGetBuddy = 0x046A;
inline constexpr unsigned kUdmSetRange32 = 0x046F;
inline constexpr unsigned kUdmGetRange32 = 0x0470;
inline constexpr unsigned kUdmSetPos32 = 0x0471;
inline constexpr unsigned kUdmGetPos32 = 0x0472;
// Sent with kWmNotify before the position moves. The range starts as
// lower 100, upper 0, so the up arrow gives a delta of -1 until a range
// with lower < upper is set; a non-zero result refuses the change. After
// the change the parent gets kWmVScroll (kWmHScroll for kUdsHorz) with
// kSbThumbPosition and the new position.
constexpr int kUdnDeltaPos = -722;
struct NmUpDown {
  NotifyHeader hdr;
  int pos = 0;
  int delta = 0;
};

// ---- tab controls ----------------------------------------------------------------
inline constexpr unsigned kTcmGetItemCount = 0x1304;
inline constexpr unsigned kTcmInsertItem = 0x1307;
inline constexpr unsigned kTcmDeleteItem = 0x1308;
inline constexpr unsigned kTcmDeleteAllItems = 0x1309;
inline constexpr unsigned kTcmGetCurSel = 0x130B;
inline constexpr unsigned kTcmSetCurSel = 0x130C;
inline constexpr unsigned kTcmAdjustRect = 0x1328;
// Insert: wParam index, lParam const char* caption. kTcnSelChanging may be
// refused by a non-zero result (for dialogs: kDwlMsgResult set to 1).
constexpr int kTcnSelChange = -551;
constexpr int kTcnSelChanging = -552;

// ---- list views (report view) -----------------------------------------------------
// Rows of texts under column headers: an item is a row, its sub-items the
// texts of the further columns. Selection and focus changes, by the user or
// the program, reach the parent as kLvnItemChanged (one per item whose
// state changed); clicks as kNmClick / kNmDblClk with NmItemActivate, a
// header click as kLvnColumnClick.
inline constexpr const char* kListViewClass = "SysListView32";
inline constexpr unsigned kLvsReport = 0x1;
inline constexpr unsigned kLvsSingleSel = 0x4;
inline constexpr unsigned kLvsShowSelAlways = 0x8;
inline constexpr unsigned kLvsNoColumnHeader = 0x4000;
inline constexpr unsigned kLvsNoSortHeader = 0x8000;
inline constexpr unsigned kLvsExGridLines = 0x1;
inline constexpr unsigned kLvsExFullRowSelect = 0x20;
inline constexpr unsigned kLvmGetItemCount = 0x1004;
inline constexpr unsigned kLvmGetItem = 0x1005;
inline constexpr unsigned kLvmSetItem = 0x1006;
inline constexpr unsigned kLvmInsertItem = 0x1007;
inline constexpr unsigned kLvmDeleteItem = 0x1008;
inline constexpr unsigned kLvmDeleteAllItems = 0x1009;
inline constexpr unsigned kLvmGetNextItem = 0x100C;
inline constexpr unsigned kLvmEnsureVisible = 0x1013;
inline constexpr unsigned kLvmInsertColumn = 0x101B;
inline constexpr unsigned kLvmDeleteColumn = 0x101C;
inline constexpr unsigned kLvmGetColumnWidth = 0x101D;
inline constexpr unsigned kLvmSetColumnWidth = 0x101E;
inline constexpr unsigned kLvmSetItemState = 0x102B;  // wParam item (-1: all)
inline constexpr unsigned kLvmGetItemState = 0x102C;  // wParam item, lParam state mask
inline constexpr unsigned kLvmGetItemText = 0x102D;   // wParam item, lParam LvItem (subItem, text, textMax)
inline constexpr unsigned kLvmSetItemText = 0x102E;   // wParam item, lParam LvItem (subItem, text)
inline constexpr unsigned kLvmGetSelectedCount = 0x1032;
inline constexpr unsigned kLvmSetExtendedListViewStyle = 0x1036;  // wParam mask, lParam styles
inline constexpr unsigned kLvifText = 0x1;
inline constexpr unsigned kLvifParam = 0x4;
inline constexpr unsigned kLvifState = 0x8;
inline constexpr unsigned kLvisFocused = 0x1;
inline constexpr unsigned kLvisSelected = 0x2;
inline constexpr unsigned kLvniAll = 0x0;
inline constexpr unsigned kLvniFocused = 0x1;
inline constexpr unsigned kLvniSelected = 0x2;
inline constexpr unsigned kLvcfFmt = 0x1;
inline constexpr unsigned kLvcfWidth = 0x2;
inline constexpr unsigned kLvcfText = 0x4;
inline constexpr int kLvcfmtLeft = 0;
inline constexpr int kLvcfmtRight = 1;
inline constexpr int kLvcfmtCenter = 2;
constexpr int kLvnItemChanged = -101;
constexpr int kLvnColumnClick = -108;
constexpr int kNmClick = -2;
constexpr int kNmDblClk = -3;
struct LvItem {
  unsigned mask = 0;
  int item = 0;
  int subItem = 0;
  unsigned state = 0;
  unsigned stateMask = 0;
  char* text = nullptr;  // UTF-8; read into text[0 .. textMax - 1]
  int textMax = 0;
  int image = 0;
  LParam lParam = 0;
};
struct LvColumn {
  unsigned mask = 0;
  int fmt = kLvcfmtLeft;
  int cx = 0;
  const char* text = nullptr;
  int textMax = 0;
  int subItem = 0;
};
struct NmListView {
  NotifyHeader hdr;
  int item = -1;
  int subItem = 0;
  unsigned newState = 0;
  unsigned oldState = 0;
  unsigned changed = 0;  // kLvifState for state changes
  Point action;
  LParam lParam = 0;
};
struct NmItemActivate {
  NotifyHeader hdr;
  int item = -1;
  int subItem = 0;
  unsigned newState = 0;
  unsigned oldState = 0;
  unsigned changed = 0;
  Point action;
  LParam lParam = 0;
  unsigned keyFlags = 0;
};

}  // namespace plat
