// Code 49: a value read from one of the RS-232 measuring instruments,
// judged like a measured length. Nothing is drawn and no ROI is used.
#include <string>

#include "common/session.h"
#include "io/com_port_measurement.h"
#include "io/serial.h"
#include "measstep/frame.h"
#include "measstep/misc_fields.h"
#include "measstep/tools.h"
#include "measure/roll_pin.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr size_t kReplyCharacters = 80;
constexpr size_t kRequestCharacters = 79;

// The instrument's reading; false after reporting why there is none.
bool ReadInstrument(int number, float* value) {
  // A number from a program file outside 1-8 is no instrument.
  COMPortMeasurementDevice* device = COMPortMeasurement_GetDevice(number);
  if (!device || device->initialised != 1) {
    ProgTbx_ReportStepError(("Device #" + std::to_string(number) + " Not Properly Initialized.").c_str());
    return false;
  }
  const std::string request = Measure_Rs232Request(device->requestCommand, device->appendCR, kRequestCharacters);
  const std::string port = Serial_GetPortName(device->comPort);
  char reply[kReplyCharacters + 1] = {};
  if (Serial_Transaction(App_MainWindow(), &device->port, request.c_str(), reply, sizeof reply, device->replyDelayMs,
                         port.c_str(), 1) != 1) {
    ProgTbx_ReportStepError(
        ("An error occurred requesting data from RS-232 Device # " + std::to_string(number)).c_str());
    return false;
  }
  reply[kReplyCharacters] = '\0';
  *value = Measure_ParseRs232Reply(reply);
  return true;
}

}  // namespace

int ProgTbxMeas_RS232DeviceValue(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const MeasMiscSettings misc = ProgTbxMeas_MiscSettings(frame.step->settings.meas);
  float value = 0;
  if (ReadInstrument(misc.device, &value)) {
    value = ProgTbxMeas_ApplyK(frame, value);
  } else {
    // No reading: the undefined value, a failed step, and no verdict word.
    value = ProgTbxMeas_UndefinedValue();
    frame.failed = 1;
    frame.noVerdictWord = 1;
  }
  frame.lastRoi = ProgTbxMeas_WholeImageRoi(frame.main);
  return ProgTbxMeas_ReportResult(frame, "RS-232/COM Port Measurement", value, kMeasLength);
}

}  // namespace app
