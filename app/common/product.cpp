/*
 * Joins the constants of product.h into the version line and the file header, which takes its
 * third line from the former.
 */
#include "common/product.h"

namespace app {

std::string App_VersionLine() { return std::string(kVersionText) + " " + kVersionDate; }

std::string App_FileHeader(const char* lineEnd) {
  std::string out;
  for (const std::string& line : {std::string(kProductLine), std::string(), App_VersionLine(),
                                  std::string(kMakerNotice), std::string()})
    out += line + lineEnd;
  return out;
}

}  // namespace app
