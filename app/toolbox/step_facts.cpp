// Placeholder body: the step settings the program image reads, until the
// step records carry every kind's settings.
#include "toolbox/program_image.h"

namespace app {

// placeholder: every step holds its kind's default settings (a camera capture, measurement code 0, no operation)
ProgTbxStepFacts ProgTbx_RecordStepFacts(const ProgTbxStepRecord&) { return ProgTbxStepFacts{}; }

}  // namespace app
