// The digital I/O board library ("CBW64.DLL"), loaded at run time: its
// procedures bound by name. Every call goes through Board_Call, which holds
// the library's lock for the call, so freeing it never pulls a procedure
// from under a caller. Without the library every call answers kNoLibrary.
#pragma once

#include <cstdint>
#include <functional>

namespace app {

struct BoardProcs {
  int32_t (*configPort)(int32_t board, int32_t port, int32_t direction) = nullptr;
  int32_t (*bitIn)(int32_t board, int32_t bit, int32_t* value) = nullptr;
  int32_t (*bitOut)(int32_t board, int32_t bit, int32_t value) = nullptr;
  int32_t (*analogIn)(int32_t board, int32_t channel, int32_t* raw) = nullptr;
  int32_t (*analogOut)(int32_t board, int32_t channel, int32_t raw) = nullptr;
  int32_t (*c7266Config)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
  int32_t (*cLoad32)(int32_t board, int32_t reg, int32_t count) = nullptr;
  int32_t (*cIn32)(int32_t board, int32_t channel, uint32_t* count) = nullptr;
  int32_t (*cConfigScan)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
  int32_t (*cClear)(int32_t board, int32_t channel) = nullptr;
};

inline constexpr int32_t kNoLibrary = -1;

// Loads and binds the library once; true when every procedure is bound.
bool Board_Load();
void Board_Free();
bool Board_IsLoaded();
// Runs `call` with the bound procedures under the library's lock; kNoLibrary
// when the library is not loaded.
int32_t Board_Call(const std::function<int32_t(const BoardProcs&)>& call);

}  // namespace app
