// The multi-function board's configuration file.
#include "io/multi_function_board.h"

#include <atomic>

#include "common/msgbox.h"
#include "common/session.h"
#include "io/device_dialogs.h"
#include "io/device_file.h"

namespace app {

namespace {
std::atomic<int> gPresent{0}, gBoard{0};
}  // namespace

bool MultiFunctionBoard_ParseConfig(const std::vector<std::string>& values, MultiFunctionBoardConfig* config,
                                    std::string* error) {
  *config = MultiFunctionBoardConfig{};
  if (values.empty() || !DeviceFile_Int(values[0], 0, 1, &config->present)) {
    *error = "the present flag is not 0 or 1";
    return false;
  }
  if (config->present == 0) return true;
  if (values.size() < 2 || !DeviceFile_Int(values[1], 0, 15, &config->board)) {
    *error = "the board number is not 0 to 15";
    return false;
  }
  return true;
}

int MultiFunctionBoard_Initialize() { return MultiFunctionBoard_InitializeFrom(DeviceFile_Path(".mfb")); }

int MultiFunctionBoard_InitializeFrom(const std::string& path) {
  std::vector<std::string> values;
  std::string error;
  MultiFunctionBoardConfig config;
  const DeviceFileState state = DeviceFile_Read(path, 2, &values, &error);
  if (state != DeviceFileState::kRead || !MultiFunctionBoard_ParseConfig(values, &config, &error)) {
    if (state != DeviceFileState::kMissing) {
      const std::string text = "The multi-function board file " + path + " cannot be used: " + error + ".";
      App_MessageBox(App_MainWindow(), text.c_str(), "Multi-Function Board Error", 0);
    }
    config = MultiFunctionBoardConfig{};
    if (MultiFunctionBoard_ShowConfigDialog(&config) == 1) {
      std::vector<std::string> lines = {std::to_string(config.present)};
      if (config.present) lines.push_back(std::to_string(config.board));
      App_ReportFailure(App_MainWindow(), DeviceFile_Write(path, lines));
    } else {
      config = MultiFunctionBoardConfig{};
    }
  }
  gPresent.store(config.present);
  gBoard.store(config.board);
  return 1;
}

int MultiFunctionBoard_IsPresent() { return gPresent.load(); }
int MultiFunctionBoard_GetBoardNumber() { return gBoard.load(); }

}  // namespace app
