// The image-analysis steps' options that outlive one dialog: whether the
// Counting & Sizing and the Image Thresholding settings dialogs draw a live
// preview, and the two choices the OCR user-override dialog remembers from
// one use to the next. Setup files carry them.
//
// Threads: the dialogs and the setup files use the record on the GUI
// thread; the OCR override dialog runs while the program's run thread waits
// for it, and setup files are refused while a program runs, so a copy in
// and out under a lock is all the sharing there is.
#pragma once

namespace app {

struct ImageAnalysisStepOptions {
  int countingPreview = 1;        // the Counting & Sizing dialog draws its preview
  int thresholdingPreview = 1;    // the Image Thresholding dialog draws its preview
  int ocrOverridePass = 1;        // the override dialog starts on PASS
  int ocrOverrideCharacters = 0;  // the override dialog shows the individual characters
};

ImageAnalysisStepOptions ProgTbxStep_GetAnalysisOptions();
void ProgTbxStep_SetAnalysisOptions(const ImageAnalysisStepOptions& options);

}  // namespace app
