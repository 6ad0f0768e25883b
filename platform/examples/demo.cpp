// A small program written the way the application is: a window class with
// a window procedure, a menu and an accelerator table declared in code, a
// modal dialog from a template, and painting that blits a bitmap built in
// memory. It shows the windowing layer working on a real desktop.
//
//   platform_demo [--quit-when PATH] [--ready-file PATH]
//
// --quit-when ends the program once that file exists (a timer looks for it
// ten times a second); --ready-file is created once the first paint is
// done (both for tests that run the demo on a virtual screen).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {
using namespace plat;

// The menu entries, the accelerator and MainProc all use these numbers, so a command must keep the
// same one in all three.
enum : unsigned { kCmdGreeting = 100, kCmdExit = 101, kCmdAbout = 102 };
enum : int { kNameEdit = 200 };

// The bitmap: four flat quadrants, easy to find again in a screenshot.
constexpr int kQuadrant = 48;
constexpr int kBlitX = 16, kBlitY = 16;
constexpr Color kClientColor = Rgb(32, 64, 96);
constexpr Color kQuadrants[4] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 0, 255)};

// State shared by the window, dialog and timer procedures, none of which is handed a pointer to
// it. The two file names point into argv, which lives as long as the program.
struct DemoState {
  Dc* patternDc = nullptr;
  std::string name = "world";
  const char* readyFile = nullptr;
  const char* quitFile = nullptr;
  bool announced = false;
};
DemoState gDemo;

// Builds the bitmap once and returns it selected into a memory context, ready to be a blit source.
// The result is null when the bitmap cannot be created.
Dc* MakePattern() {
  BitmapInfoHeader h;
  h.width = 2 * kQuadrant;
  h.height = -2 * kQuadrant;  // top-down rows
  h.bitCount = 24;
  void* bits = nullptr;
  Bitmap* bmp = CreateDibSection(nullptr, h, &bits);
  if (!bmp) return nullptr;
  auto* p = static_cast<unsigned char*>(bits);
  // Rows are stepped by the bitmap's stride rather than by pixel width, since rows of a DIB are
  // padded to four bytes. Here 96 pixels take 288 bytes and need no padding.
  int stride = BitmapStride(h.width, 24);
  for (int y = 0; y < 2 * kQuadrant; ++y) {
    for (int x = 0; x < 2 * kQuadrant; ++x) {
      // The integer divisions pick the quadrant: x = 60, y = 10 gives 0 * 2 + 1 = 1, green, and x
      // = 10, y = 60 gives 1 * 2 + 0 = 2, blue.
      Color c = kQuadrants[(y / kQuadrant) * 2 + x / kQuadrant];
      unsigned char* px = p + y * stride + 3 * x;
      // A 24-bit DIB stores blue first, then green, then red.
      px[0] = static_cast<unsigned char>(BlueOf(c));
      px[1] = static_cast<unsigned char>(GreenOf(c));
      px[2] = static_cast<unsigned char>(RedOf(c));
    }
  }
  Dc* dc = CreateCompatibleDc(nullptr);
  SelectObject(dc, bmp);
  return dc;
}

std::intptr_t GreetingProc(Window* dlg, unsigned message, WParam wParam, LParam) {
  switch (message) {
    case kWmInitDialog:
      SetDlgItemText(dlg, kNameEdit, gDemo.name);
      return 1;
    case kWmCommand:
      if (LoWord(wParam) == kIdOk) {
        // The text is read before EndDialog, while the edit control still exists. The result 1
        // tells MainProc to repaint; Cancel returns 0 and keeps the old name.
        gDemo.name = GetDlgItemText(dlg, kNameEdit);
        EndDialog(dlg, 1);
      } else if (LoWord(wParam) == kIdCancel) {
        EndDialog(dlg, 0);
      }
      return 1;
  }
  return 0;
}

void Paint(Window* w) {
  PaintStruct ps;
  Dc* dc = BeginPaint(w, &ps);
  BitBlt(dc, kBlitX, kBlitY, 2 * kQuadrant, 2 * kQuadrant, gDemo.patternDc, 0, 0, kSrcCopy);
  std::string text = "Hello, " + gDemo.name + "!  (Ctrl+G changes the name)";
  // Lets the window's background colour show between the letters.
  SetBkMode(dc, kTransparent);
  SetTextColor(dc, Rgb(255, 255, 255));
  TextOut(dc, kBlitX, kBlitY + 2 * kQuadrant + 12, text.c_str(), static_cast<int>(text.size()));
  EndPaint(w, &ps);
  // Runs after EndPaint, so the file cannot appear before the first painting is finished. The flag
  // is set before the open, so a failed open is not tried again at every paint.
  if (gDemo.readyFile && !gDemo.announced) {
    gDemo.announced = true;
    if (std::FILE* f = std::fopen(gDemo.readyFile, "w")) std::fclose(f);
  }
}

LResult MainProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case kWmPaint:
      Paint(w);
      return 0;
    case kWmCommand:
      switch (LoWord(wParam)) {
        case kCmdGreeting:
          // DialogBox returns only once the dialog has closed, so gDemo.name is already up to date
          // when the repaint is requested.
          if (DialogBox(GetModuleInstance(), "DemoGreeting", w, &GreetingProc) == 1) InvalidateRect(w, nullptr, true);
          return 0;
        case kCmdAbout:
          MessageBox(w, "A demonstration of the platform layer.", "About", kMbOk | kMbIconInformation);
          return 0;
        case kCmdExit:
          // Destroying the window brings kWmDestroy, which posts the quit message that ends the
          // loop.
          DestroyWindow(w);
          return 0;
      }
      break;
    case kWmDestroy:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(w, message, wParam, lParam);
}

// Takes a successful open for reading as proof that the file exists. It is installed only when
// quitFile is set, so fopen is not given a null name.
void QuitTimer(Window*, unsigned, std::uintptr_t, std::uint32_t) {
  if (std::FILE* f = std::fopen(gDemo.quitFile, "r")) {
    std::fclose(f);
    PostQuitMessage(0);
  }
}

// Must run before the window is created and the accelerators are loaded, since both refer to these
// resources by name.
void DeclareResources() {
  RegisterMenuTemplate("DemoMenu", {
      MenuItemDecl("&File", {MenuItemDecl("&Greeting...\tCtrl+G", kCmdGreeting), MenuItemDecl(),
                             MenuItemDecl("E&xit", kCmdExit)}),
      MenuItemDecl("&Help", {MenuItemDecl("&About", kCmdAbout)}),
  });
  RegisterAcceleratorTable("DemoKeys", {{kFVirtKey | kFControl, 'G', kCmdGreeting}});
  DialogTemplate t;
  t.caption = "Greeting";
  t.cx = 160;
  t.cy = 60;
  t.centered = true;
  t.items = {
      {kStaticClass, -1, "Name:", 8, 10, 30, 10, kSsLeft},
      {kEditClass, kNameEdit, "", 40, 8, 110, 12, kWsTabStop | kWsBorder | kEsAutoHScroll},
      {kButtonClass, kIdOk, "OK", 46, 38, 50, 14, kBsDefPushButton | kWsTabStop},
      {kButtonClass, kIdCancel, "Cancel", 100, 38, 50, 14, kBsPushButton | kWsTabStop},
  };
  RegisterDialogTemplate("DemoGreeting", t);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value fails this test and ends in the usage message with
    // exit code 2.
    if (std::strcmp(argv[i], "--quit-when") == 0 && i + 1 < argc) {
      gDemo.quitFile = argv[++i];
    } else if (std::strcmp(argv[i], "--ready-file") == 0 && i + 1 < argc) {
      gDemo.readyFile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--quit-when PATH] [--ready-file PATH]\n", argv[0]);
      return 2;
    }
  }
  plat::InitWindowing(argc, argv);
  DeclareResources();
  // Made before the window, whose first paint already blits from it.
  gDemo.patternDc = MakePattern();

  plat::WindowClass cls;
  cls.name = "QnPlatformDemo";
  cls.proc = &MainProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.menuName = "DemoMenu";
  cls.background = plat::CreateSolidBrush(kClientColor);
  plat::RegisterClass(cls);
  plat::Window* main = plat::CreateWindowEx(0, cls.name, "Platform demo", plat::kWsOverlappedWindow | plat::kWsVisible,
                                            40, 40, 480, 320, nullptr, 0, plat::GetModuleInstance(), nullptr);
  if (!main) {
    std::fprintf(stderr, "platform_demo: cannot create the main window\n");
    return 1;
  }
  // With no window given, the ticks go to QuitTimer instead of MainProc.
  if (gDemo.quitFile) plat::SetTimer(nullptr, 0, 100, &QuitTimer);
  plat::AccelTable* keys = plat::LoadAccelerators(plat::GetModuleInstance(), "DemoKeys");
  int code = plat::RunMessageLoop(keys, main);
  plat::DestroyAcceleratorTable(keys);
  // A quit from the timer ends the loop with the window still open, whereas Exit has already
  // destroyed it.
  if (plat::IsWindow(main)) plat::DestroyWindow(main);
  return code;
}
