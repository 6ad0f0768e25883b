// The multi-function board's configuration file.
#include "io/multi_function_board.h"

#include <atomic>

#include "common/session.h"
#include "io/device_dialogs.h"
#include "io/settings_file.h"

namespace app {

namespace {
// Loads the board's presence and number at start-up, from its file or from a dialog, and keeps
// them for the two query functions. Parsing and encoding are passed as callbacks to the shared
// settings reader, so they must agree on the line order. Until initialization has run, the queries
// report no board and number 0.
std::atomic<int> gPresent{0}, gBoard{0};
}  // namespace

bool MultiFunctionBoard_ParseConfig(const std::vector<std::string>& values, MultiFunctionBoardConfig* config,
                                    std::string* error) {
  *config = MultiFunctionBoardConfig{};
  if (values.empty() || !IoSettings_ReadInt(values[0], 0, 1, &config->present)) {
    *error = "the present flag is not 0 or 1";
    return false;
  }
  // An absent board needs no second line; its number stays at the default 0.
  if (config->present == 0) return true;
  if (values.size() < 2 || !IoSettings_ReadInt(values[1], 0, 15, &config->board)) {
    *error = "the board number is not 0 to 15";
    return false;
  }
  return true;
}

namespace {

std::string EncodeFile(const MultiFunctionBoardConfig& config) {
  std::string body = std::to_string(config.present) + "\r\n";
  if (config.present) body += std::to_string(config.board) + "\r\n";
  return body;
}

}  // namespace

int MultiFunctionBoard_Initialize() { return MultiFunctionBoard_InitializeFrom(IoSettings_Path("qnZoZuza.mfb")); }

int MultiFunctionBoard_InitializeFrom(const std::string& path) {
  MultiFunctionBoardConfig config;
  // Cancel goes on without the board; nothing is written, so the next
  // start asks again.
  if (IoSettings_ReadOrAsk(App_MainWindow(), path, &config,
                           &IoSettings_ParseValues<MultiFunctionBoardConfig, 2, &MultiFunctionBoard_ParseConfig>,
                           &EncodeFile, &MultiFunctionBoard_ShowConfigDialog,
                           {.unusable = "multi-function board file",
                            .unusableCaption = "Multi-Function Board Error"}) == IoSettingsStart::kCancelled)
    config = MultiFunctionBoardConfig{};
  // Both values are stored on every outcome, so a cancelled dialog also clears an earlier board.
  gPresent.store(config.present);
  gBoard.store(config.board);
  return 1;
}

int MultiFunctionBoard_IsPresent() { return gPresent.load(); }
int MultiFunctionBoard_GetBoardNumber() { return gBoard.load(); }

}  // namespace app
