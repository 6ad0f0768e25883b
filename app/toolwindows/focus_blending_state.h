// Focus-based image blending inside the tool windows: the state the window
// works on and the operations of its window, stack, build, files and plot.
//
// Threads: everything here runs on the GUI thread except the automatic
// build (focus_blending_build.cpp), which touches only the stack (through
// its lock), the acquiring and abort atomics, and posts its end to the
// window. The stack's own lock covers every stack operation.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "common/placement.h"
#include "nxr/focus.h"
#include "toolwindows/focus_blending.h"

namespace app {

// The image stack: the image library's focus structure with the file name
// of each component (empty for a grabbed one). Every call takes the lock.
class FocusStack {
 public:
  int Count();
  int Width();
  int Height();
  // 0 added; 21 the size differs from the stack's; other library codes.
  int Add(ImageBuffer* image, float zMetres, const std::string& name);
  int Remove(int index);  // 0 removed, 15 bad index
  void Destroy();
  // A copy of component `index` (the caller owns it), null for a bad index.
  ImageBuffer* Image(int index, float* zMetres);
  float Position(int index);
  int SetPosition(int index, float zMetres);
  std::string Name(int index);
  void SetName(int index, const std::string& name);
  std::vector<std::string> Names();
  // The fused image (the caller owns it) with its surface map, or null.
  ImageBuffer* Fuse(int algorithm, int* status);
  int Smooth();
  int DrawSurface(ImageBuffer* image);
  float HeightAt(float x, float y, int* status);
  // Heights (metres) sampled every `step` pixels from the bottom-left
  // corner, row after row; the columns and rows through *columns, *rows.
  std::vector<float> SampleSurface(int step, int* columns, int* rows);

 private:
  std::mutex lock_;
  PerfectFocusHandle* handle_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::string> names_;
  std::vector<float> z_;
};

struct FocusBlendingState {
  FocusBlendingSettings settings;
  int currentTab = 0;       // 0 Build, 1 Process
  int buildMode = 0;        // 0 manual, 1 automatic
  int sequenceAvailable = 0;
  int playing = 0;
  int currentImage = -1;
  int displayChoice = 0;    // 0 fully focused image, 1 surface map
  int changedSinceComputing = 1;
  int whiteBackground = 1;
  WindowPlacement placement;
  float bottom = 0.0f, top = 0.0f;  // metres
  int slices = 2;
  std::string shownPosition;  // the position edit's text as last written
  std::vector<std::string> storedNames;  // the list's names while the Build tab is not shown
  plat::Window* window = nullptr;
  plat::Window* tabs = nullptr;
  std::vector<plat::Window*> controls;  // the shown tab's
  int open = 0;
  // The two-point measurement on the result.
  int measuring = 0;
  int measurePoints = 0;  // 0 none picked, 1 first, 2 both
  float p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  // The automatic build.
  std::atomic<int> acquiring{0};
  std::atomic<int> abortBuild{0};
};

FocusBlendingState& FocusBlending_State();
// Decimals of lengths shown here: automatic for the current image, the
// chosen number while there is none.
int FocusBlending_Decimals();
FocusStack& FocusBlending_Stack();

// The window (focus_blending_window.cpp).
void FocusBlending_OpenWindow(plat::Window* owner);
void FocusBlending_CloseWindow();
void FocusBlending_CreateBuildTab(plat::Window* w);
void FocusBlending_CreateProcessTab(plat::Window* w);
void FocusBlending_DestroyBuildTab(plat::Window* w);
void FocusBlending_DestroyProcessTab(plat::Window* w);
void FocusBlending_EnableAllControls(plat::Window* w, int enable);
void FocusBlending_EnableBuildControls(plat::Window* w, int buildMode);
void FocusBlending_EnableProcessControls(plat::Window* w, int enable);
void FocusBlending_EnableSaveAs(plat::Window* w, int flag);
void FocusBlending_EnableSequenceControls(plat::Window* w, int enable);
void FocusBlending_EnableStepButtons(plat::Window* w);
int FocusBlending_ReadBuildFields(plat::Window* w);
void FocusBlending_RefillList(plat::Window* w);
void FocusBlending_ClearList(plat::Window* w);
void FocusBlending_StoreListNames(plat::Window* w);
void FocusBlending_Reset(plat::Window* w);
void FocusBlending_SetPlayButton(plat::Window* w, int stopped);
void FocusBlending_ShowAxisPosition(plat::Window* edit);
void FocusBlending_ShowValues(plat::Window* w);
void FocusBlending_ShowSettingsDialog(plat::Window* owner);
void FocusBlending_RegisterTemplates();
void FocusBlending_RegisterPlotTemplates();

// The stack's images on the screen (focus_blending_images.cpp).
int FocusBlending_AddImageFile(plat::Window* owner);
// 0 when nothing was added; the messages as the Add button gives them.
int FocusBlending_AddImage(plat::Window* owner, const std::string& path, float zMetres);
void FocusBlending_RemoveSelectedImage(plat::Window* owner);
void FocusBlending_ShowSelectedImage(plat::Window* w);
int FocusBlending_StepImage(plat::Window* w, int direction);
void FocusBlending_ShowFocusedImage(plat::Window* owner);
void FocusBlending_ShowSurfaceMap(plat::Window* owner);
void FocusBlending_StartPlayback(plat::Window* w);
void FocusBlending_StopPlayback(plat::Window* w);
void FocusBlending_PlaybackTick(plat::Window* w);
// The timer period of a playback interval in seconds: whole milliseconds,
// never below 50.
unsigned FocusBlending_PlaybackPeriodMs(float seconds);
inline constexpr unsigned kFocusPlaybackTimer = 8790;

// The two-point measurement (focus_blending.cpp).
int FocusBlending_IsMeasuring();
void FocusBlending_ToggleMeasure();
void FocusBlending_AbortMeasure();

// Sequence files (focus_blending_files.cpp).
void FocusBlending_OpenSequenceFile(plat::Window* owner);
int FocusBlending_ReadSequenceFile(plat::Window* owner, const std::string& path);
void FocusBlending_SaveSequenceFile(plat::Window* owner);
int FocusBlending_WriteSequenceFile(plat::Window* owner, const std::string& path);

// The automatic build (focus_blending_build.cpp). Start refuses (with its
// message, 0) fewer than two slices and a stack over the image memory limit.
int FocusBlending_StartAutoBuild(plat::Window* w);
// Waits, serving messages, until the build thread has ended.
void FocusBlending_WaitForAutoBuild();
// Shows what stopped the build (the wParam of its end message).
void FocusBlending_ReportBuildEnd(plat::Window* w, int end);
// Posted by the build thread to the window when it ends.
inline constexpr unsigned kMsgFocusBuildEnded = plat::kWmUser + 300;
// Test seam: the grab of each slice (null: the camera's single grab).
void FocusBlending_SetGrabForTest(int (*grab)(ImageBuffer* image));

// The 3D surface plot (focus_surface_plot.cpp).
void FocusBlending_Toggle3DSurfacePlot(plat::Window* owner);
int FocusBlending_IsSurfacePlotOpen();
void FocusBlending_CloseSurfacePlot();
// Takes the surface map after a computation; redraws an open plot.
void FocusBlending_UpdateSurfacePlot();
plat::Window* FocusBlending_GetSurfacePlotWindow();
struct FocusPlotSettings {
  float minimum = 0.0f, maximum = 0.0f;  // current unit; both 0: the data's range
  int gridStep = 16;                      // pixels
};
FocusPlotSettings& FocusBlending_PlotSettings();
// Draws the plot of `heights` (columns x rows, metres) into a device
// context of w x h pixels; the benchmark and the window share it.
void FocusBlending_DrawSurfacePlot(void* dc, int w, int h, const std::vector<float>& heights, int columns, int rows);

}  // namespace app
