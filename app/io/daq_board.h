// The encoder counters of the data-acquisition boards: the quadrature
// decoder channels of a PCI counter board (channels 0-3) and of a USB
// counter device (channels 0-6, with a software offset each), the axis
// each counts for and the last count read per axis. Every operation does
// nothing while the board library is not loaded; failures show their
// message and keep the count.
#pragma once

#include "platform/window.h"

namespace app {

inline constexpr int kEncoderAxes = 20;

struct AxisEncoder {
  int hasEncoder = 0;
  int board = 0;    // encoderBoardNumber
  int channel = 0;  // encoderChannel
};

// Start-up: forgets the axes' encoders, the counts and the USB offsets.
void DAQBoard_ClearTables();
void DAQBoard_SetAxisEncoder(int axis, const AxisEncoder& encoder);
// EncoderBoardCounts[axis]; 0 for an axis outside 0-19.
int DAQBoard_GetEncoderCount(int axis);

// Loads "CBW64.DLL" and binds its procedures; 1 loaded.
int DigitalIO_LoadCbwLibrary(plat::Window* owner);
void DigitalIO_FreeCbwLibrary(plat::Window* owner);

void DigitalIO_ConfigurePciQuadChannel(plat::Window* owner, int axis);
void DigitalIO_ConfigurePciQuadChannels(plat::Window* owner);
void DigitalIO_LoadPciQuadCount(plat::Window* owner, int axis, int count);
void DigitalIO_ReadPciQuadCount(plat::Window* owner, int axis);

void DigitalIO_ConfigureUsbQuadChannel(plat::Window* owner, int axis);
void DigitalIO_ConfigureUsbQuadChannels(plat::Window* owner);
void DigitalIO_SetUsbQuadCount(plat::Window* owner, int axis, int count);
void DigitalIO_ReadUsbQuadCount(plat::Window* owner, int axis);

}  // namespace app
