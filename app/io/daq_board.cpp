// Encoder counters on the data-acquisition boards.
#include "io/daq_board.h"

#include <array>
#include <cstdio>
#include <mutex>

#include "common/msgbox.h"
#include "io/board_library.h"

namespace app {
namespace {

// Works quadrature counter channels on PCI and USB boards through the board library and keeps the
// last count read for each axis. An operation copies the axis's encoder entry under the lock,
// calls the board without the lock, and shows a message when the result is not 0. Reads store
// their count in a table that callers fetch without touching the board. Encoders must be assigned
// before the configure calls, which silently skip an axis without one. Setting a position loads
// the counter itself on PCI, while on USB it clears the counter and keeps an offset here.
constexpr int kPciChannels = 4, kUsbChannels = 7;
constexpr const char* kPciCaption = "Quadrature decoder board error";
constexpr const char* kUsbCaption = "USB Quadrature decoder device error";

std::mutex gLock;  // the tables below
std::array<AxisEncoder, kEncoderAxes> gAxes{};
std::array<int, kEncoderAxes> gCounts{};
std::array<int, kUsbChannels> gUsbOffsets{};

// The axis's encoder when it has one on a channel below `channels`.
bool Encoder(int axis, int channels, AxisEncoder* out) {
  // This test turns the board operations into silent no-ops while the library is not loaded, and
  // guards the index below.
  if (axis < 0 || axis >= kEncoderAxes || !Board_IsLoaded()) return false;
  std::lock_guard hold(gLock);
  const AxisEncoder& e = gAxes[static_cast<size_t>(axis)];
  // Channel 5 passes for USB, which has 7 channels, but not for PCI, which has 4. The entry does
  // not say which kind of board it means, so the caller must choose the matching function.
  if (!e.hasEncoder || e.channel < 0 || e.channel >= channels) return false;
  *out = e;
  return true;
}

void Say(plat::Window* owner, const char* first, int number, const char* last, const char* caption) {
  char text[256];
  std::snprintf(text, sizeof text, "%s%d %s", first, number, last);
  App_MessageBox(owner, text, caption, 0);
}

void SayClearing(plat::Window* owner, int channel) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %d", "Error clearing channel", channel);
  App_MessageBox(owner, text, kUsbCaption, 0);
}

void StoreCount(int axis, int count) {
  // Takes the lock itself, so it must not be called with the lock held: the mutex is not
  // recursive.
  std::lock_guard hold(gLock);
  gCounts[static_cast<size_t>(axis)] = count;
}

}  // namespace

void DAQBoard_ClearTables() {
  // One hold covers all three tables, so no reader sees some cleared and others not.
  std::lock_guard hold(gLock);
  gAxes = {};
  gCounts = {};
  gUsbOffsets = {};
}

void DAQBoard_SetAxisEncoder(int axis, const AxisEncoder& encoder) {
  if (axis < 0 || axis >= kEncoderAxes) return;
  std::lock_guard hold(gLock);
  gAxes[static_cast<size_t>(axis)] = encoder;
}

int DAQBoard_GetEncoderCount(int axis) {
  if (axis < 0 || axis >= kEncoderAxes) return 0;
  std::lock_guard hold(gLock);
  return gCounts[static_cast<size_t>(axis)];
}

int DigitalIO_LoadCbwLibrary(plat::Window*) { return Board_Load() ? 1 : 0; }
void DigitalIO_FreeCbwLibrary(plat::Window*) { Board_Free(); }

void DigitalIO_ConfigurePciQuadChannel(plat::Window* owner, int axis) {
  AxisEncoder e;
  if (!Encoder(axis, kPciChannels, &e)) return;
  // Channels are stored from 0 but passed to the PCI calls from 1, so channel 0 goes out as 1. The
  // messages use the same number.
  if (Board_Call([&](const BoardProcs& p) { return p.c7266Config(e.board, e.channel + 1, 4, 0, 2, 0, 0, 1, 0); }) != 0) {
    Say(owner, "Error configuring channel", e.channel + 1, "quadrature decoder (used to read the encoder values).",
        kPciCaption);
    return;
  }
  // Reached only after the configuration succeeded. The register number follows the channel:
  // channel 2 uses 803.
  if (Board_Call([&](const BoardProcs& p) { return p.cLoad32(e.board, e.channel + 801, 0); }) != 0)
    Say(owner, "Error setting channel", e.channel + 1, "PRESCALER value.", kPciCaption);
}

void DigitalIO_ConfigurePciQuadChannels(plat::Window* owner) {
  for (int axis = 0; axis < kEncoderAxes; ++axis) DigitalIO_ConfigurePciQuadChannel(owner, axis);
}

void DigitalIO_LoadPciQuadCount(plat::Window* owner, int axis, int count) {
  AxisEncoder e;
  if (!Encoder(axis, kPciChannels, &e)) return;
  // Only the board's counter changes here. The stored count keeps its old value until the next
  // read.
  if (Board_Call([&](const BoardProcs& p) { return p.cLoad32(e.board, e.channel + 601, count); }) != 0)
    Say(owner, "Error setting channel", e.channel + 1, "counter value.", kPciCaption);
}

void DigitalIO_ReadPciQuadCount(plat::Window* owner, int axis) {
  AxisEncoder e;
  if (!Encoder(axis, kPciChannels, &e)) return;
  uint32_t raw = 0;
  // A failed read returns before storing, so the axis keeps its last good count.
  if (Board_Call([&](const BoardProcs& p) { return p.cIn32(e.board, e.channel + 1, &raw); }) != 0) {
    Say(owner, "Error reading channel", e.channel + 1, "encoder.", kPciCaption);
    return;
  }
  // The decoder counts in 24 bits, two's complement.
  const int64_t value = raw < 8388608u ? static_cast<int64_t>(raw) : static_cast<int64_t>(raw) - 16777216;
  // With the conversion above, 8388607 stays as it is, 8388608 becomes -8388608 and 16777215
  // becomes -1.
  StoreCount(axis, static_cast<int>(value));
}

void DigitalIO_ConfigureUsbQuadChannel(plat::Window* owner, int axis) {
  AxisEncoder e;
  if (!Encoder(axis, kUsbChannels, &e)) return;
  // The USB calls take the channel from 0, unlike the PCI ones.
  if (Board_Call([&](const BoardProcs& p) { return p.cConfigScan(e.board, e.channel, 1286, 16, 0, 0, 0, 0); }) != 0) {
    Say(owner, "Error configuring channel", e.channel, "quadrature decoder (used to read the encoder values).",
        kUsbCaption);
    return;
  }
  if (Board_Call([&](const BoardProcs& p) { return p.cClear(e.board, e.channel); }) != 0) {
    SayClearing(owner, e.channel);
    return;
  }
  // The offset is reset only after the counter was cleared, so both start from zero together. The
  // error paths return earlier, so no message box is open while the lock is held.
  std::lock_guard hold(gLock);
  gUsbOffsets[static_cast<size_t>(e.channel)] = 0;
}

void DigitalIO_ConfigureUsbQuadChannels(plat::Window* owner) {
  for (int axis = 0; axis < kEncoderAxes; ++axis) DigitalIO_ConfigureUsbQuadChannel(owner, axis);
}

void DigitalIO_SetUsbQuadCount(plat::Window* owner, int axis, int count) {
  AxisEncoder e;
  if (!Encoder(axis, kUsbChannels, &e)) return;
  // The counter restarts at 0 and the wanted count becomes the offset, so the next read gives that
  // count plus any movement since. If clearing fails, the old offset stays.
  if (Board_Call([&](const BoardProcs& p) { return p.cClear(e.board, e.channel); }) != 0) {
    SayClearing(owner, e.channel);
    return;
  }
  std::lock_guard hold(gLock);
  gUsbOffsets[static_cast<size_t>(e.channel)] = count;
}

void DigitalIO_ReadUsbQuadCount(plat::Window* owner, int axis) {
  AxisEncoder e;
  if (!Encoder(axis, kUsbChannels, &e)) return;
  uint32_t raw = 0;
  if (Board_Call([&](const BoardProcs& p) { return p.cIn32(e.board, e.channel, &raw); }) != 0) {
    Say(owner, "Error reading channel", e.channel, "encoder.", kUsbCaption);
    return;
  }
  std::lock_guard hold(gLock);
  // The counter's 32 bits as a signed count; the sum wraps as the counter does.
  const uint32_t sum = raw + static_cast<uint32_t>(gUsbOffsets[static_cast<size_t>(e.channel)]);
  // With an offset of 1000 and a counter five steps below zero, raw is 4294967291 and the sum
  // wraps to 995. Written directly rather than through StoreCount, because the lock is already
  // held.
  gCounts[static_cast<size_t>(axis)] = static_cast<int32_t>(sum);
}

}  // namespace app
