/*
 * Turns an overlay row into text for messages by using the row's enumeration value as an index
 * into a table. The table's length comes from kLast, so a new row needs its name at the same
 * position as its enumerator: surplus names do not compile, while a missing one leaves a null
 * entry at the end.
 */
#include "display/overlay_order.h"

#include <array>

namespace app {
namespace {

// In the enumeration's order.
constexpr std::array<const char*, static_cast<int>(OverlayOrder::kLast) + 1> kNames{
    "parcentrality correction",   "radial calibration picks",   "LASER auto-focus preview",
    "auto-focus preview",         "motion settings ROI",        "calibration",
    "focus meter ROI pick",       "OCR preview",                "colour verification preview",
    "cut-out preview",            "1-D bar code preview",       "2-D bar code preview",
    "alignment preview",          "pattern matching preview",   "fast pattern matching preview",
    "correlation pattern preview", "parcentrality setup",       "invariant pattern preview",
    "measurement sheet",          "control section setup",      "entity setup",
    "smart capture preview",      "counting and sizing preview", "thresholding preview",
    "Counting & Sizing window",   "magnifier",                  "horizontal profile",
    "vertical profile",           "measuring",                  "fixed-position marker",
    "LASER calibration",          "LASER angle correction",     "Coordinate Toolbox",
    "focus blending point",       "image cut-out",              "cross-section analysis",
    "cross-section report",       "tool shape"};

}  // namespace

// The cast to an unsigned type lets one comparison catch both ends: a row of -1 becomes a huge
// index and gives "unknown row".
const char* Display_OverlayOrderName(OverlayOrder row) {
  const auto at = static_cast<std::size_t>(row);
  return at < kNames.size() ? kNames[at] : "unknown row";
}

}  // namespace app
