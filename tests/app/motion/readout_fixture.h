// The corrected encoder read-out on the counter board's simulator: a stage
// of three encoder axes on a PCI counter board (channels 0-2, one count a
// micrometre), positions in millimetres, every correction at its start-up
// state, and the read-out initialised.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "app/io/fixture.h"
#include "config_fixture.h"
#include "io/daq_board.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/linear_correction.h"
#include "stagestate/machine_coordinates.h"
#include "motion/nonlinear_correction.h"
#include "motion/skew.h"
#include "settings/units.h"

namespace app {
namespace motiontest {

class EncoderReadout : public StageConfiguration {
 protected:
  void SetUp() override {
    StageConfiguration::SetUp();
    if (HasFatalFailure()) return;
    sim = test::LoadDioSim();
    ASSERT_NE(sim.reset, nullptr) << "libCBW64.so is not in the program folder: " << plat::LastLibraryError();
    sim.reset();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    ResetCorrections();
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.encoderBoardPresent = 1;
    c.encoderBoardKind = 0;
    c.encoderBoardNumber = 0;
    c.axisCount = 3;
    for (int axis = 0; axis < 3; ++axis) {
      StageAxisRecord& r = MotionControl_AxisRecord(axis);
      r.hasEncoder = 1;
      r.encoderChannel = axis;
      r.encoderResolution = 1e-6;
      r.encoderPolarity = 1.0f;
    }
  }
  void TearDown() override {
    MotionControl_ShutdownEncoderBoardReadout();
    ResetCorrections();
    Units_SetUnits(linearUnit, angleUnit);
    MotionControl_SetDefaultStageModel();
    StageConfiguration::TearDown();
  }

  static void ResetCorrections() {
    MotionControl_ResetEncoderBoardReadoutForTest();
    MotionControl_ResetLinearErrorCorrectionForTest();
    MotionControl_ResetNzoZuzaarCorrectionForTest();
    MotionControl_ResetMachineCoordinates();
    SkewState& skew = MotionControl_Skew();
    skew.active = 0;
    skew.cosine = 1.0f;
    skew.sine = 0.0f;
    skew.squareness = 0.0f;
    DAQBoard_ClearTables();
  }

  // Start-up as the controller initialisation does it.
  void Start() {
    MotionControl_InitPositionPolling();
    MotionControl_InitEncoderBoardReadout(nullptr);
  }
  // The raw counter of an axis' channel (channel c is counter c + 1).
  void SetRaw(int axis, uint32_t raw) { sim.setCounter(0, MotionControl_AxisRecord(axis).encoderChannel + 1, raw); }
  void SetCount(int axis, int32_t count) { SetRaw(axis, static_cast<uint32_t>(count) & 0xFFFFFFu); }
  float Read(int axis) {
    MotionControl_ReadCorrectedAxisPosition(axis, 0);
    return MotionControl_GetAxisPosition(axis);
  }
  // What the board's counter holds now.
  int BoardCount(int axis) {
    DigitalIO_ReadPciQuadCount(nullptr, axis);
    return DAQBoard_GetEncoderCount(axis);
  }
  void WriteRootFile(const std::string& name, const std::string& text) const {
    std::ofstream(root / name, std::ios::binary) << text;
  }

  test::DioSim sim;
  int linearUnit = 0, angleUnit = 0;
};

}  // namespace motiontest
}  // namespace app
