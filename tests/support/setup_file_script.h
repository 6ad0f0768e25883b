// File > Setup as end-to-end scripts drive it. `$setups` is the program's
// Setups folder. `setup_file Y TITLE NAME` opens File > Setup's pop-up,
// chooses its item at height Y (Open 29, Save as 52) and types
// "$setups/NAME" into the file dialog named TITLE, noting NAME open or
// none; `save_setup NAME` and `open_setup NAME` are its two uses, and
// `saved_setup NAME` also waits for "$setups/NAME.Set".
#pragma once

#include <string>

namespace qntest {

inline std::string SetupFileScript() {
  return "setups=\"$(dirname \"$1\")/Setups\"\n"
         "setup_file() {\n"
         "  open_menu 20 8 && hover 50 29 && xdotool mousemove 170 29 mousemove 170 $1 click 1\n"
         "  if find_dialog \"$2\" > /dev/null; then\n"
         "    note \"$3\" open; enter_file \"$2\" \"$setups/$3\"\n"
         "  else note \"$3\" none; fi\n"
         "}\n"
         "save_setup() { setup_file 52 '^Save the Setup file$' \"$1\"; }\n"
         "open_setup() { setup_file 29 '^Open a setup file$' \"$1\"; }\n"
         "saved_setup() { save_setup \"$1\"; wait_file \"$setups/$1.Set\"; }\n";
}

}  // namespace qntest
