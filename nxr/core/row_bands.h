// The row-band executor: a kernel's rows split into consecutive bands, one
// per thread of the library's multi-processor setting, run at once on a
// pool of workers that lives as long as the library.
//
// A kernel run through it must compute every output row the same way
// whichever band holds it, so that its results are identical for any
// thread count; a band may only write its own rows (plus scratch it owns).
#pragma once

#include <utility>

namespace nxr {

// The multi-processor setting: 1 when the library is loaded, then whatever
// the host sets or the start-up benchmark finds (0 after a failed one).
int ThreadsInUse();
void SetThreadsInUse(int threads);

// Bands beyond this run no faster on any station we know and would only
// multiply per-band scratch.
constexpr int kMostRowBands = 64;

struct RowBand {
  int first;  // first row
  int end;    // one past the last row
};

// Bands per thread when the rows are split by the setting: on a station
// whose cores also serve the program and the camera, one thread often
// starts late or runs slower, and with one band each the others would wait
// for it; smaller bands taken in turn let them share its part.
constexpr int kBandsPerThread = 4;

// rows split into count() bands of nearly equal height (the first ones one
// row taller), at most bandsPerThread per thread for `threads` threads (at
// least 1 band, at most kMostRowBands) and none shorter than minRows unless
// rows itself is. threads() is how many threads may run them at once.
class RowBands {
 public:
  RowBands(int rows, int minRows)
      : RowBands(rows, minRows, ThreadsInUse(), ThreadsInUse() > 1 ? kBandsPerThread : 1) {}
  RowBands(int rows, int minRows, int threads, int bandsPerThread = 1);
  int count() const { return count_; }
  int rows() const { return rows_; }
  int threads() const { return threads_; }
  RowBand operator[](int k) const;

 private:
  int rows_;
  int count_;
  int threads_;
};

namespace detail {
using BandBody = void (*)(const void* context, int band, RowBand rows);
void RunRowBands(const RowBands& bands, BandBody body, const void* context);
}  // namespace detail

// Calls body(k, bands[k]) for every band and returns when all have ended:
// band by band on the calling thread when there is one band, when called
// from inside a band, or while another caller has the workers; otherwise
// spread over the workers and the calling thread. An exception thrown by a
// band is rethrown here once every band has ended.
template <class Body>
void RunRowBands(const RowBands& bands, Body&& body) {
  detail::RunRowBands(
      bands,
      [](const void* context, int band, RowBand rows) {
        (*static_cast<std::remove_reference_t<Body>*>(const_cast<void*>(context)))(band, rows);
      },
      &body);
}

// The common case: rows split by the setting, body(first, end) per band.
template <class Body>
void ForEachRowBand(int rows, int minRows, Body&& body) {
  RunRowBands(RowBands(rows, minRows), [&body](int, RowBand band) { body(band.first, band.end); });
}

}  // namespace nxr
