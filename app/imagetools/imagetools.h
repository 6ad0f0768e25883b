// Calls the program makes into the image inspection tools (pixel viewer, magnifier, line profiles, printing, geometry commands), with the behaviour that holds
// while that subsystem is not part of the program: none of these windows or modes is open.
#pragma once

#include "platform/window.h"

namespace app {

int PixelViewer_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void PixelViewer_Toggle();
void PixelViewer_Close();
int Magnifier_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Magnifier_Start(plat::Window*);
int HorizontalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int VerticalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void HorizontalProfile_Toggle();
void VerticalProfile_Toggle();
void ImagePrint_PrintCurrentImage();
int ImageGeometry_CutoutMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void ImageGeometry_RotateClockwise();
void ImageGeometry_RotateCounterClockwise();
void ImageGeometry_RotateArbitrary();
void ImageGeometry_ResizeImage();
void ImageGeometry_StartCutout();
int ImageGeometry_FlipTopToBottom();
int ImageGeometry_FlipLeftToRight();

}  // namespace app
