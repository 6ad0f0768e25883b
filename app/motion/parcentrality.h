// The parcentrality correction of the multi-magnification lens: after a
// change of magnification the stage goes back to where that
// magnification's pattern was recorded, the pattern is found again by
// normalised grey correlation, and its shift from the reference point
// (measured by the start-up procedure) becomes an offset the CAD overlay
// adds to its translation. Each magnification also keeps its own overlay
// translation. The records and "qnZoZuza.mpc" are in parcentrality_file.h,
// the setup window in parcentrality_setup.cpp.
//
// Threads: the correction runs on its caller's thread (the GUI thread, or
// the Program Toolbox run thread through a settings recall) and the
// start-up procedure on the GUI thread; both block it while the stage moves.
// The flags are atomics and the rectangles and offsets that the display
// reads are under one lock; the records belong to whichever of those runs.
#pragma once

#include "motion/parcentrality_file.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// ---- lifecycle -------------------------------------------------------------------
// Disabled, translations zero, every record reset, then the file read.
void MultiMagParcentrality_Initialize(plat::Window* owner);
// Releases the record's pattern image, then gives it its defaults.
void MultiMagParcentrality_ResetMagnification(MagnificationPattern* record);
// Releases every pattern image and closes the setup window.
void MultiMagParcentrality_Shutdown();
// Greys command 14770 unless the lens is enabled.
void MultiMagParcentrality_UpdateMenu();

// ---- the active records and the state ---------------------------------------------
// Magnification 0-2 (held in range).
MagnificationPattern& MultiMagParcentrality_Record(int magnification);
int MultiMagParcentrality_IsCorrectionEnabled();
void MultiMagParcentrality_SetCorrectionEnabled(int enabled);
int MultiMagParcentrality_IsStartupRunning();
int MultiMagParcentrality_IsCorrecting();
int MultiMagParcentrality_HasMatchResult();
void MultiMagParcentrality_GetMatchRect(ROI* rect);
void MultiMagParcentrality_GetSearchRect(ROI* rect);
// The offset (metres) of the last correction, added to the overlay's translation.
void MultiMagParcentrality_GetOffset(float* x, float* y);
// The overlay translation held for magnification 0-2.
void MultiMagParcentrality_GetOverlayOffset(int magnification, float* x, float* y);
void MultiMagParcentrality_SetOverlayOffset(int magnification, float x, float y);
// Puts the translation held for the magnification on the overlay.
void MultiMagParcentrality_ApplyOverlayOffset(int magnification, float* x, float* y);
// Forgets the overlay translation remembered for magnification 0-2.
void MultiMagParcentrality_ClearOverlayTranslation(int magnification);
// Which magnifications the setup window recorded since it opened.
int MultiMagParcentrality_WasRecordedInSetup(int magnification);
void MultiMagParcentrality_SetRecordedInSetup(int magnification, int recorded);

// ---- settings file ----------------------------------------------------------------
// 1 when "qnZoZuza.mpc" was read to its end (a missing file: 0, silently).
int MultiMagParcentrality_LoadSettings(plat::Window* owner);
// 1 when written; each defined record's pattern also goes to its bitmap.
int MultiMagParcentrality_SaveSettings(plat::Window* owner);

// ---- the correction ---------------------------------------------------------------
struct PatternSearchResult {
  float x = 0.0f, y = 0.0f;  // bottom-left corner of the best match, pixels, y up
  float score = 0.0f;
  int passed = 0;  // score >= the record's threshold
};
// The search on `image` with the record's pattern, area and parameters;
// each failing step says so with "ERROR!" and the search goes on. The
// correlation structure stays on the image with the pattern loaded.
PatternSearchResult MultiMagParcentrality_SearchPattern(plat::Window* owner, ImageBuffer* image,
                                                        const MagnificationPattern& record);
// After the lens has been turned from `previous` to `magnification`.
void MultiMagParcentrality_Correct(int magnification, int previous);
// Start-up: visits every recorded magnification and measures its reference point.
void MultiMagParcentrality_StartupProcedure();

// ---- the setup window (parcentrality_setup.cpp) -------------------------------------
void MultiMagParcentrality_OpenSetup();
int MultiMagParcentrality_IsSetupOpen();
void MultiMagParcentrality_CloseSetup();
int MultiMagParcentrality_SetupMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void MultiMagParcentrality_DrawSetupOverlay(ImageBuffer* image);
// The magnification the window shows (kept while the program runs).
int MultiMagParcentrality_SelectedMagnification();

// ---- what the layers above register --------------------------------------------------
// The CAD overlay's translation (metres), which the correction swaps per
// magnification. Unregistered: reads 0, 0 and writes nothing.
// Filled by cad (the overlay's mapping).
struct ParcentralityOverlayHooks {
  void (*getTranslation)(float* x, float* y) = nullptr;
  void (*setTranslation)(float x, float y) = nullptr;
};
void MultiMagParcentrality_SetOverlayHooks(const ParcentralityOverlayHooks& hooks);
// The frame: whether start-up has completed, and reloading the start-up
// image into the current image. Unregistered: start-up counts as
// completed and nothing is reloaded.
// Filled by frame (start-up).
struct ParcentralityFrameHooks {
  int (*isStartupComplete)() = nullptr;
  void (*loadStartupImage)(plat::Window* mainWindow) = nullptr;
};
void MultiMagParcentrality_SetFrameHooks(const ParcentralityFrameHooks& hooks);

}  // namespace app
