#include "runtime/step_record.h"

#include "datagroups/data_group.h"

namespace app {
namespace {

// The program is large (2000 records of every kind's settings): it lives in
// static storage for the life of the process, zero-filled until reset.
ProgTbxProgram gProgram;

constexpr const char* kListingNames[kStepKindCount] = {
    "Image Capture", "Align", "Measurement", "Image Processing", "OCR",
    "FB Pattern Matching", "NGC Pattern Matching", "Color Verification", "Image Manipulation",
    "Counting & Sizing", "Save Image to Disk", "Wait", "Output Digital Signal",
    "Set Illumination", "Set Motorized Optics", "Statistics", "Motion Control", "Jump",
    "Select Camera", "Display Message", "Read Digital Input Channel", "Set Result Variable",
    "Timer", "Data File", "Execute", "Send Camera Command String", "Image Buffer",
    "Fast FB Pattern Matching", "1D Barcode", "2D Barcode", "Image Thresholding",
    "Settings Toolbox Recall", "Read Analog Input Channel", "Library Call", "COMM Port Output",
    "Image Overlay", "Invariant-Based Pattern Matching", "Text String", "Coordinate System",
    "Set Numerical & String Variables", "Pause Program", "Datums", "Circle Locator",
    "Part Reorientation", "Min / Max Tool", "Measurement Toolbox", "Clocking", "Units",
};

}  // namespace

ProgTbxProgram& ProgTbx_Program() { return gProgram; }

const char* ProgTbx_KindListingName(int kind) {
  if (kind < 1 || kind > kStepKindCount) return nullptr;
  return kListingNames[kind - 1];
}

void ProgTbx_NameStepLabel(ProgTbxStepRecord& record) {
  StepLabelSettings& label = record.settings.shared.label;
  if (label.customizeText == 1) return;
  label.text = DataPack_CutText(record.name.data(), 79);
}

}  // namespace app
