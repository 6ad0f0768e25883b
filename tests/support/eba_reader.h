// The independent reader of ".EBA" entity data files (scripts/eba_fixtures.py)
// as the tests run it: what it prints for a file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace qntest {

// `counts`: the drawing's nine list sizes the reader needs, in the file's
// order (LINE, CIRCLE, custom point list, LWPOLYLINE and POLYLINE
// segments, ARC, SPLINE, ELLIPSE, SOLID edge), separated by blanks.
inline std::string ParsedEba(const std::string& path, const std::string& counts) {
  const std::string command = std::string("/usr/bin/python3 '") + QN_SOURCE_DIR + "/scripts/eba_fixtures.py' --parse '" +
                              path + "' " + counts + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

}  // namespace qntest
