// Workbooks as another program's reader sees them: openpyxl (Debian's
// python3-openpyxl) lists every cell that holds a value.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qntest {

inline bool HasOpenpyxl() { return std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") == 0; }

// Cells of a workbook as openpyxl reads them: "C5=10.25 (float)" per line,
// sheet by sheet, each prefixed with its sheet's name and "!"; openpyxl's
// error text when the file cannot be read.
inline std::string ReadWorkbook(const std::filesystem::path& file) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "for ws in wb.worksheets:\n"
      "  for row in ws.iter_rows():\n"
      "    for c in row:\n"
      "      if c.value is not None: print(ws.title + '!' + c.coordinate + '=' + str(c.value) + ' (' + "
      "type(c.value).__name__ + ')')\n\" '" +
      file.string() + "' 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace qntest
