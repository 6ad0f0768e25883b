// The image-analysis step kinds as they register with the Program Toolbox.
#pragma once

namespace app {

// Registers every kind of this folder (its executor, settings, mouse hook
// and run hooks); start-up calls it once.
void ImageSteps_RegisterKinds();

}  // namespace app
