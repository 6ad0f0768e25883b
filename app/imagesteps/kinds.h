// The image-analysis step kinds as they register with the Program Toolbox.
#pragma once

namespace app {

// Registers the row of every kind of this folder (listing name, executor,
// settings, mouse hook, previews, run hooks, what a step needs of a run and
// what the rest states it has none of); start-up calls it once.
void ImageSteps_RegisterKinds();

}  // namespace app
