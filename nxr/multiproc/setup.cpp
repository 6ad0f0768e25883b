// Multi-processor support: the worker-thread count in use, the timing
// benchmark that finds one, and the processor count of the machine.
#include <array>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/core/messages.h"
#include "nxr/core/row_bands.h"
#include "nxr/image.h"
#include "nxr/multiproc.h"
#include "nxr/multiproc/bands.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "platform/msgbox.h"

namespace nxr::multiproc {
namespace {

constexpr int kMostWorkers = 64;
constexpr size_t kWorkerStack = 4096;  // raised by the platform to a safe size

// What one worker writes while it runs; slot k belongs to worker k alone.
struct WorkerSlot {
  int startRow = 0;
  int endRow = 0;
  int row = 0;
  int column = 0;
  int red = 0, green = 0, blue = 0;
  unsigned char pixel[3] = {0, 0, 0};
  float luminance = 0.0f;
  float operations = 0.0f;
};

// The thread count in use lives with the row-band executor that reads it.
struct MultiProcessorState {
  std::array<int, kMostWorkers> workerIndex{};
  std::array<WorkerSlot, kMostWorkers> slots{};
  // Parameters of the timing run in progress, read by its workers.
  int runThreads = 0;
  int runWidth = 0;
  int runHeight = 0;
};

MultiProcessorState& State() {
  static MultiProcessorState state;
  return state;
}

void FillWorkerIndexTable() {
  for (int k = 0; k < kMostWorkers; ++k) State().workerIndex[k] = k;
}

const bool kRegistered = (nxr::RegisterWorkerThreadTable(&FillWorkerIndexTable), true);

// A fixed synthetic workload: colour counters, a pixel and its luminance
// for every pixel of the worker's band.
void Worker(const int* index) {
  MultiProcessorState& s = State();
  WorkerSlot& slot = s.slots[*index];
  slot.operations = 0.0f;
  slot.red = slot.green = slot.blue = 0;
  const Band band = WorkerBand(*index, s.runThreads, s.runHeight);
  slot.startRow = band.startRow;
  slot.endRow = band.endRow;
  for (slot.row = slot.startRow; slot.row <= slot.endRow; ++slot.row) {
    for (slot.column = 0; slot.column < s.runWidth; ++slot.column) {
      if (++slot.red > 255) slot.red = 0;
      if (++slot.green > 255) slot.green = 0;
      if (++slot.blue > 255) slot.blue = 0;
      slot.pixel[0] = static_cast<unsigned char>(slot.red);
      slot.pixel[1] = static_cast<unsigned char>(slot.green);
      slot.pixel[2] = static_cast<unsigned char>(slot.blue);
      slot.luminance = 0.299f * slot.pixel[0] + 0.587f * slot.pixel[1] + 0.114f * slot.pixel[2];
      slot.operations += 1.0f;
    }
  }
}

void ShowRun(plat::Window* owner, int threads, float milliseconds, float operations) {
  if (!nxr::MessageSinkRegistered()) return;
  char text[256];
  std::snprintf(text, sizeof text, "%s = %d\n%s = %.3f\n%s = %.0f", "Number of threads", threads,
                "Time (ms)", static_cast<double>(milliseconds), "Number of operations",
                static_cast<double>(operations));
  nxr::ShowMessage(owner, text, "Multi-processor and hyper-threading setup routine", plat::kMbOk);
}

// One timing run with n workers; the time in milliseconds.
float TimedRun(int n, int width, int height, plat::Window* owner, int show, int* status) {
  MultiProcessorState& s = State();
  *status = NXR_OK;
  int64_t frequency = 0, start = 0, end = 0;
  if (!plat::QueryPerformanceFrequency(&frequency) || frequency == 0) *status = NXR_MP_TIMING_FAILED;
  if (!plat::QueryPerformanceCounter(&start)) *status = NXR_MP_TIMING_FAILED;

  s.runThreads = n;
  s.runWidth = width;
  s.runHeight = height;
  std::array<plat::Thread, kMostWorkers> threads;
  for (int k = 0; k < n; ++k) {
    const int* index = &s.workerIndex[k];
    if (!threads[k].Start([index] { Worker(index); }, kWorkerStack)) {
      // No thread for this band: do its work here so the run stays whole.
      Worker(index);
    }
  }
  for (int k = 0; k < n; ++k) {
    if (threads[k].started()) threads[k].Join();
  }

  if (!plat::QueryPerformanceCounter(&end)) *status = NXR_MP_TIMING_FAILED;
  const double ms = frequency ? static_cast<double>(end - start) * 1000.0 / static_cast<double>(frequency) : 0.0;
  float operations = 0.0f;
  for (int k = 0; k < n; ++k) operations += s.slots[k].operations;
  if (show == 1) ShowRun(owner, n, static_cast<float>(ms), operations);
  return static_cast<float>(ms);
}

int Benchmark(int width, int height, plat::Window* owner, int show) {
  int status = NXR_OK;
  ImageBuffer* area = NXR_CreateImageBuffer(width, height, &status);
  if (!area) {
    nxr::SetThreadsInUse(0);
    return status;
  }
  float bestTime = TimedRun(1, width, height, owner, show, &status);
  int best = 1;
  for (int n = 2; status == NXR_OK; ++n) {
    const float time = TimedRun(n, width, height, owner, show, &status);
    if (status != NXR_OK) break;
    if (time < bestTime) {
      bestTime = time;
      best = n;
    } else {
      break;
    }
    if (n >= kMostWorkers || n >= height - 1) break;
  }
  NXR_DestroyImageBuffer(area);
  nxr::SetThreadsInUse(status == NXR_OK ? best : 0);
  return status;
}

}  // namespace
}  // namespace nxr::multiproc

using nxr::multiproc::State;

int NXR_SetupMultiProcessorSupport(int threadCount, int width, int height, plat::Window* owner,
                                   int showResults) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (threadCount < 0 || width < 4 || height < 4) return NXR_INVALID_PARAMETER;
  if (threadCount > 0) {
    nxr::SetThreadsInUse(threadCount);
    return NXR_OK;
  }
  return nxr::multiproc::Benchmark(width, height, owner, showResults);
} NXR_CATCH_AS_STATUS

int NXR_GetNumberOfVirtualProcessorsBeingUsed(int* status) try {
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  nxr::SetStatus(status, NXR_OK);
  return nxr::ThreadsInUse();
} NXR_CATCH_INTO(status)

int NXR_GetNumberOfPhysicalProcessors(int* status) try {
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  nxr::SetStatus(status, NXR_OK);
  return static_cast<int>(std::thread::hardware_concurrency());
} NXR_CATCH_INTO(status)
