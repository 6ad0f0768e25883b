// The Live Image Overlay sheet as end-to-end scripts open it: `sheet N`
// opens it by Ctrl+G from the main window, notes "sheetN" open or none,
// moves it beside the image and leaves its window in $d.
#pragma once

#include <string>

namespace qntest {

inline std::string LiveOverlaySheetScript() {
  return "sheet() {\n"
         "  focus \"$main\"; xdotool key ctrl+g\n"
         "  d=$(find_dialog '^Live Image Overlay$') || { note sheet$1 none; return 1; }\n"
         "  note sheet$1 open; xdotool windowmove --sync \"$d\" 700 0; wait_keys \"$d\"\n"
         "}\n";
}

}  // namespace qntest
