// The presetter's dialog and menu templates, registered once at start-up.
#pragma once

namespace app {

void Presetter_RegisterTemplates();

}  // namespace app
