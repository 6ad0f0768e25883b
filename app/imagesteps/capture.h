// The Image Capture step: brings a new image into a running program from an
// image file, a numbered file sequence, an AVI file or the camera, and
// makes it both the program image and the current image. Its camera grab
// is the runtime's (runtime/camera_grab.h), which other kinds share.
//
// Threads: the run thread executes the step and owns the per-step sequence
// and AVI state; the camera grab may also run on the GUI thread (Manual
// Assist) while no program runs.
#pragma once

#include <string>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

struct StepCaptureSettings;
struct OutputTriggerSettings;
struct ProgTbxStepRecord;

// The camera grab, then the step's "Save to Image Buffer": 1 when both succeeded.
int ProgTbxStep_CaptureAndStoreImage(int redraw, int addOverlay, int index);
// An Image Capture step's outputs as its "Output" button edits them.
OutputTriggerSettings ProgTbxStep_CaptureOutputs(const ProgTbxStepRecord& step);

// The file a sequence capture reads: path and name, the number (padded
// with leading zeros to `length` characters when `forceLength` is set, a
// longer number kept whole) and the upper-case extension of `extensionCode`
// (1 ".TIF", 2 ".JPG", 3 ".BMP", 22 ".JPEG"); empty for any other code.
std::string ProgTbxStep_SequenceFileName(const std::string& pathAndName, int number, int forceLength, int length,
                                         int extensionCode);

// The "Wait for User" dialog of step `index`, shown by the run thread
// without an owner: 1 with the typed text on OK, 0 on Cancel.
int ProgTbxStep_AskCaptureUserInput(int index, std::string* text);
// The kind's stop hook: that dialog, open now or later in the step, ends
// as its Cancel.
void ProgTbxStep_EndCaptureQuestions();
// The operator's text as the step's boxes ask: non-alphanumeric
// characters removed, then upper case.
std::string ProgTbxStep_ShapeUserInput(const std::string& text, int keepOnlyAlphanumeric, int upperCase);

}  // namespace app
