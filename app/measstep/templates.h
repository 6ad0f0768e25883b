// Dialog and menu templates of the Measurement step. The program registers them
// at start-up, before any window opens, rather than when its library loads: a
// library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void MeasStep_RegisterTemplates();

// Each file's own.
void MeasStep_RegisterPageCableTemplates();  // page_cable.cpp
void MeasStep_RegisterPageCalipersTemplates();  // page_calipers.cpp
void MeasStep_RegisterPageCircleTemplates();  // page_circle.cpp
void MeasStep_RegisterPageGeneralTemplates();  // page_general.cpp
void MeasStep_RegisterPageLaserTemplates();  // page_laser.cpp
void MeasStep_RegisterPageLineTemplates();  // page_line.cpp
void MeasStep_RegisterPageMarkersTemplates();  // page_markers.cpp
void MeasStep_RegisterPageMiscellaneousTemplates();  // page_miscellaneous.cpp
void MeasStep_RegisterPageThreadsTemplates();  // page_threads.cpp
void MeasStep_RegisterPageTraceWidthTemplates();  // page_trace_width.cpp
void MeasStep_RegisterPageTruePositionTemplates();  // page_true_position.cpp
void MeasStep_RegisterSetupLinesTemplates();  // setup_lines.cpp

}  // namespace app
