// Message numbers, notification codes and constants of the windowing layer.
// The numbers are the ones the program's procedures compare against; they
// must not change.
#pragma once

#include <cstdint>

namespace plat {

// Supplies the numbers that window procedures and their callers share: messages, the codes carried
// in message parameters, show commands, window styles, cursor ids, virtual keys and button ids,
// with one struct for notifications. The message number selects which later group applies to its
// wParam or lParam, so a value has meaning only within its own group, and equal numbers recur
// between groups. Some groups are single bits to be combined and masked, others are plain values
// to be compared whole. Everything is a compile-time constant, usable as a case label, and the
// header holds no state.
inline constexpr unsigned kWmNull = 0x0000;
inline constexpr unsigned kWmCreate = 0x0001;
inline constexpr unsigned kWmDestroy = 0x0002;
inline constexpr unsigned kWmMove = 0x0003;
inline constexpr unsigned kWmSize = 0x0005;
inline constexpr unsigned kWmActivate = 0x0006;
inline constexpr unsigned kWmSetFocus = 0x0007;
inline constexpr unsigned kWmKillFocus = 0x0008;
inline constexpr unsigned kWmEnable = 0x000A;
inline constexpr unsigned kWmSetRedraw = 0x000B;
inline constexpr unsigned kWmSetText = 0x000C;
inline constexpr unsigned kWmGetText = 0x000D;
inline constexpr unsigned kWmGetTextLength = 0x000E;
inline constexpr unsigned kWmPaint = 0x000F;
inline constexpr unsigned kWmClose = 0x0010;
inline constexpr unsigned kWmQueryEndSession = 0x0011;
// In Win32 this ends the message loop and is not dispatched to a window procedure, so cleanup
// belongs under kWmDestroy or kWmNcDestroy.
inline constexpr unsigned kWmQuit = 0x0012;
inline constexpr unsigned kWmEraseBkgnd = 0x0014;
inline constexpr unsigned kWmEndSession = 0x0016;
inline constexpr unsigned kWmShowWindow = 0x0018;
inline constexpr unsigned kWmActivateApp = 0x001C;
inline constexpr unsigned kWmCancelMode = 0x001F;
inline constexpr unsigned kWmSetCursor = 0x0020;
inline constexpr unsigned kWmMouseActivate = 0x0021;
inline constexpr unsigned kWmGetMinMaxInfo = 0x0024;
inline constexpr unsigned kWmDrawItem = 0x002B;
inline constexpr unsigned kWmMeasureItem = 0x002C;
inline constexpr unsigned kWmSetFont = 0x0030;
inline constexpr unsigned kWmGetFont = 0x0031;
inline constexpr unsigned kWmWindowPosChanged = 0x0047;
inline constexpr unsigned kWmNotify = 0x004E;
inline constexpr unsigned kWmHelp = 0x0053;
inline constexpr unsigned kWmContextMenu = 0x007B;
// Numeric order is not delivery order: in Win32 kWmNcCreate comes before kWmCreate, and
// kWmNcDestroy after kWmDestroy, which makes the latter pair's second message the place to release
// per-window data.
inline constexpr unsigned kWmNcCreate = 0x0081;
inline constexpr unsigned kWmNcDestroy = 0x0082;
inline constexpr unsigned kWmNcHitTest = 0x0084;
inline constexpr unsigned kWmNcPaint = 0x0085;
// The five non-client mouse messages lie 0x160 below their client-area counterparts: 0x00A1 +
// 0x160 = 0x0201, kWmLButtonDown.
inline constexpr unsigned kWmNcMouseMove = 0x00A0;
inline constexpr unsigned kWmNcLButtonDown = 0x00A1;
inline constexpr unsigned kWmNcLButtonUp = 0x00A2;
inline constexpr unsigned kWmNcLButtonDblClk = 0x00A3;
inline constexpr unsigned kWmNcRButtonDown = 0x00A4;
inline constexpr unsigned kWmKeyDown = 0x0100;
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr unsigned kWmChar = 0x0102;
// Keys pressed with Alt held arrive as the kWmSys variants, each 4 above the plain one, so a
// handler for kWmKeyDown alone does not see them.
inline constexpr unsigned kWmSysKeyDown = 0x0104;
inline constexpr unsigned kWmSysKeyUp = 0x0105;
inline constexpr unsigned kWmSysChar = 0x0106;
inline constexpr unsigned kWmInitDialog = 0x0110;
inline constexpr unsigned kWmCommand = 0x0111;
inline constexpr unsigned kWmSysCommand = 0x0112;
inline constexpr unsigned kWmTimer = 0x0113;
inline constexpr unsigned kWmHScroll = 0x0114;
inline constexpr unsigned kWmVScroll = 0x0115;
inline constexpr unsigned kWmInitMenu = 0x0116;
inline constexpr unsigned kWmInitMenuPopup = 0x0117;
inline constexpr unsigned kWmMenuSelect = 0x011F;
inline constexpr unsigned kWmEnterIdle = 0x0121;
// The six colour messages run without a gap from 0x0133 to 0x0138, so a range test covers them;
// inserting another number between them would break such a test.
inline constexpr unsigned kWmCtlColorEdit = 0x0133;
inline constexpr unsigned kWmCtlColorListBox = 0x0134;
inline constexpr unsigned kWmCtlColorBtn = 0x0135;
inline constexpr unsigned kWmCtlColorDlg = 0x0136;
inline constexpr unsigned kWmCtlColorScrollBar = 0x0137;
inline constexpr unsigned kWmCtlColorStatic = 0x0138;
inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr unsigned kWmLButtonDblClk = 0x0203;
inline constexpr unsigned kWmRButtonDown = 0x0204;
inline constexpr unsigned kWmRButtonUp = 0x0205;
inline constexpr unsigned kWmRButtonDblClk = 0x0206;
inline constexpr unsigned kWmMButtonDown = 0x0207;
inline constexpr unsigned kWmMButtonUp = 0x0208;
inline constexpr unsigned kWmMouseWheel = 0x020A;
inline constexpr unsigned kWmCaptureChanged = 0x0215;
inline constexpr unsigned kWmMouseLeave = 0x02A3;
// This and the next number are smaller than kWmMouseLeave above, so the list is not strictly
// sorted and a neighbour's position says nothing about ranges.
inline constexpr unsigned kWmEnterSizeMove = 0x0231;
inline constexpr unsigned kWmExitSizeMove = 0x0232;
inline constexpr unsigned kWmHotKey = 0x0312;
// Win32 leaves the numbers from here up to 0x7FFF to window classes and those from kWmApp to the
// application; a private message is written as an offset, such as kWmUser + 1 = 0x0401. The same
// offset may mean different things to different window classes.
inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned kWmApp = 0x8000;

// Command sources in the high word of a command's wParam.
inline constexpr unsigned kFromMenu = 0;
// Command 100 from an accelerator has wParam (1 << 16) | 100 = 65636, so the low word must be
// extracted before comparing ids.
inline constexpr unsigned kFromAccelerator = 1;

// Size kinds (wParam of kWmSize).
inline constexpr unsigned kSizeRestored = 0;
// Size kinds are compared whole, not masked: kSizeMaxShow is 3, which would also pass a bit test
// for 1 or 2.
inline constexpr unsigned kSizeMinimized = 1;
inline constexpr unsigned kSizeMaximized = 2;
inline constexpr unsigned kSizeMaxShow = 3;
inline constexpr unsigned kSizeMaxHide = 4;

// Mouse key flags (wParam of mouse messages).
inline constexpr unsigned kMkLButton = 0x1;
// These are bits and combine: left button with Control is 0x9. They differ from the virtual keys
// of the same buttons, as 0x10 is kMkMButton here but kVkShift there.
inline constexpr unsigned kMkRButton = 0x2;
inline constexpr unsigned kMkShift = 0x4;
inline constexpr unsigned kMkControl = 0x8;
inline constexpr unsigned kMkMButton = 0x10;

// Hit-test codes (wParam of non-client mouse messages).
inline constexpr int kHtClient = 1;
inline constexpr int kHtCaption = 2;
inline constexpr int kHtSysMenu = 3;
inline constexpr int kHtMenu = 5;
inline constexpr int kHtClose = 20;

// System commands (wParam of kWmSysCommand).
inline constexpr unsigned kScClose = 0xF060;
// Each code ends in a zero hex digit because Win32 uses the low four bits of wParam itself; mask
// with 0xFFF0 before comparing, so that 0xF063 is recognised as 0xF060.
inline constexpr unsigned kScMinimize = 0xF020;
inline constexpr unsigned kScMaximize = 0xF030;
inline constexpr unsigned kScRestore = 0xF120;
inline constexpr unsigned kScKeyMenu = 0xF100;  // F10 or a lone Alt: keyboard access to the menu bar

// Show commands.
inline constexpr int kSwHide = 0;
inline constexpr int kSwShowNormal = 1;
inline constexpr int kSwShowMinimized = 2;
inline constexpr int kSwShowMaximized = 3;
// Same value as kSwShowMaximized, so one switch cannot have a case for both.
inline constexpr int kSwMaximize = 3;
inline constexpr int kSwShowNoActivate = 4;
inline constexpr int kSwShow = 5;
inline constexpr int kSwMinimize = 6;
inline constexpr int kSwShowMinNoActive = 7;
inline constexpr int kSwShowNa = 8;
inline constexpr int kSwRestore = 9;
inline constexpr int kSwShowDefault = 10;

// Window styles.
inline constexpr unsigned kWsOverlapped = 0x00000000u;
// A window is overlapped when neither this bit nor kWsChild is set; masking with kWsOverlapped,
// which is zero, can never detect it.
inline constexpr unsigned kWsPopup = 0x80000000u;
inline constexpr unsigned kWsChild = 0x40000000u;
inline constexpr unsigned kWsMinimize = 0x20000000u;
inline constexpr unsigned kWsVisible = 0x10000000u;
inline constexpr unsigned kWsDisabled = 0x08000000u;
inline constexpr unsigned kWsClipSiblings = 0x04000000u;
inline constexpr unsigned kWsClipChildren = 0x02000000u;
inline constexpr unsigned kWsMaximize = 0x01000000u;
// Equals kWsBorder | kWsDlgFrame. Test (style & kWsCaption) == kWsCaption, since a window with
// only a border also gives a nonzero result.
inline constexpr unsigned kWsCaption = 0x00C00000u;
inline constexpr unsigned kWsBorder = 0x00800000u;
inline constexpr unsigned kWsDlgFrame = 0x00400000u;
inline constexpr unsigned kWsVScroll = 0x00200000u;
inline constexpr unsigned kWsHScroll = 0x00100000u;
inline constexpr unsigned kWsSysMenu = 0x00080000u;
inline constexpr unsigned kWsThickFrame = 0x00040000u;
inline constexpr unsigned kWsGroup = 0x00020000u;
inline constexpr unsigned kWsTabStop = 0x00010000u;
// Shares its bit with kWsGroup, as kWsMaximizeBox does with kWsTabStop. The bit means a box on a
// top-level window's caption but grouping or tab order on a child control, so check kWsChild
// first.
inline constexpr unsigned kWsMinimizeBox = 0x00020000u;
inline constexpr unsigned kWsMaximizeBox = 0x00010000u;
// The sum of caption, system menu, thick frame and both boxes: 0xC00000 + 0x80000 + 0x40000 +
// 0x20000 + 0x10000.
inline constexpr unsigned kWsOverlappedWindow = 0x00CF0000u;
inline constexpr unsigned kWsPopupWindow = 0x80880000u;
// Extended styles form a separate word from the styles above. Mixing the two compiles but sets
// another property: 0x10000 is kWsExControlParent here and kWsTabStop there.
inline constexpr unsigned kWsExDlgModalFrame = 0x1;
inline constexpr unsigned kWsExTopMost = 0x8;
inline constexpr unsigned kWsExToolWindow = 0x80;
inline constexpr unsigned kWsExWindowEdge = 0x100;
inline constexpr unsigned kWsExClientEdge = 0x200;
inline constexpr unsigned kWsExContextHelp = 0x400;
inline constexpr unsigned kWsExStaticEdge = 0x20000;
inline constexpr unsigned kWsExControlParent = 0x10000;
inline constexpr unsigned kWsExAppWindow = 0x40000;
inline constexpr unsigned kCsVRedraw = 0x1;
inline constexpr unsigned kCsHRedraw = 0x2;
// In Win32 a window whose class lacks this bit gets a second button-down instead of a double-click
// message.
inline constexpr unsigned kCsDblClks = 0x8;
inline constexpr unsigned kCsOwnDc = 0x20;

// Standard cursors.
inline constexpr int kCursorArrow = 32512;
inline constexpr int kCursorIBeam = 32513;
inline constexpr int kCursorWait = 32514;
inline constexpr int kCursorCross = 32515;
inline constexpr int kCursorSizeAll = 32646;
inline constexpr int kCursorSizeNwse = 32642;
inline constexpr int kCursorSizeNesw = 32643;
inline constexpr int kCursorSizeWe = 32644;
inline constexpr int kCursorSizeNs = 32645;
inline constexpr int kCursorHand = 32649;
inline constexpr int kCursorAppStarting = 32650;
inline constexpr int kCursorNo = 32648;

// Virtual keys ('0'..'9' and 'A'..'Z' are their characters).
inline constexpr int kVkLButton = 0x01;
inline constexpr int kVkRButton = 0x02;
inline constexpr int kVkMButton = 0x04;
inline constexpr int kVkBack = 0x08;
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
// The Alt key, by its Win32 name.
inline constexpr int kVkMenu = 0x12;
inline constexpr int kVkPause = 0x13;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkPrior = 0x21;
inline constexpr int kVkNext = 0x22;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkInsert = 0x2D;
inline constexpr int kVkDelete = 0x2E;
// Keypad digits follow on from here, so keypad 7 is 0x60 + 7 = 0x67; the operators start right
// after 9, at 0x6A.
inline constexpr int kVkNumpad0 = 0x60;
inline constexpr int kVkMultiply = 0x6A;
inline constexpr int kVkAdd = 0x6B;
inline constexpr int kVkSubtract = 0x6D;
inline constexpr int kVkDecimal = 0x6E;
inline constexpr int kVkDivide = 0x6F;
// Function keys are consecutive: F5 is 0x70 + 4. Do not compare these with the wParam of kWmChar,
// which is a character: 0x70 there is the letter p.
inline constexpr int kVkF1 = 0x70;
inline constexpr int kVkF2 = 0x71;
inline constexpr int kVkF3 = 0x72;
inline constexpr int kVkF4 = 0x73;
inline constexpr int kVkF5 = 0x74;
inline constexpr int kVkF6 = 0x75;
inline constexpr int kVkF7 = 0x76;
inline constexpr int kVkF8 = 0x77;
inline constexpr int kVkF9 = 0x78;
inline constexpr int kVkF10 = 0x79;
inline constexpr int kVkF11 = 0x7A;
inline constexpr int kVkF12 = 0x7B;

// Standard dialog and message-box results / button ids.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
// Nonzero like the other answers, so a result must be compared with a particular id and not used
// as a condition.
inline constexpr int kIdNo = 7;
inline constexpr int kIdClose = 8;
inline constexpr int kIdHelp = 9;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;

// Generic notification header (lParam of kWmNotify).
struct Window;
// In Win32, notifications with more data begin with this header, so a receiver reads the code
// first and only then casts lParam to the larger type; the header must stay the first member
// there.
struct NotifyHeader {
  // A plain pointer that the header does not own; Window is only declared here, so using its
  // members needs its full definition.
  Window* from = nullptr;
  std::uintptr_t idFrom = 0;
  // Signed, as Win32's common controls use negative codes; an unsigned copy would break ordered
  // comparisons.
  int code = 0;
};

}  // namespace plat
