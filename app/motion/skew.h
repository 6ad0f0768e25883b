// The skew and XY squareness corrections of the X-Y read-out: the state the
// corrected encoder read-out applies, the squareness factor of
// "qnZoZuza.sqr", and the skew measured with two marks along the part's
// edge (skew_dialog.cpp). Nothing is saved: the skew starts inactive at
// every start, the factor is read once at start-up.
#pragma once

#include <atomic>
#include <string>

#include "platform/window.h"

namespace app {

// What the read-out applies is read by the move workers too, so those
// fields are atomic words; the marks belong to the GUI thread.
struct SkewState {
  std::atomic<int> active{0};
  int measuring = 0;
  std::atomic<float> cosine{1.0f}, sine{0.0f};  // of the last established angle
  float marks[2][2] = {};                      // (X, Y) of the first and second mark
  int markCount = 0;
  std::atomic<float> squareness{0.0f};  // proportion of Y added to X
};

// The state itself (written on the GUI thread).
SkewState& MotionControl_Skew();

// (x + s y) / (1 + s²), (y − s x) / (1 + s²) with s the skew sine, while the
// skew is active; otherwise the point stays.
void MotionControl_ApplySkew(float* x, float* y);
// factor × y.
float MotionControl_GetSquarenessTerm(float y);

// "qnZoZuza.sqr" in the root folder: its first line's text from the first
// blank on is the factor. Missing file: nothing; errors in a box with the
// quoted path ("Cannot open file", "Error reading file").
void MotionControl_LoadSquareness();
std::string MotionControl_SquarenessPath();
// The reader on the file's text: 1 read (the factor set), 0 "Error reading
// file" (the factor kept).
int MotionControl_ReadSquarenessText(const std::string& text);

// The Motion Control window's "&Skew..." and "&Un-Skew" commands and their
// menu state (skew_dialog.cpp).
void MotionControl_StartSkewCorrection(plat::Window* owner);
void MotionControl_Unskew();
void MotionControl_UpdateSkewMenus();
// Ends a skew measurement in progress without a box, as the Motion Control
// window does when it closes (the skew is on again, as after any end).
void MotionControl_EndSkewCorrection();

}  // namespace app
