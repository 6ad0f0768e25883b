// The motorized lens on the LDCN library simulator: the simulator reset to
// two modules and a travel of 10000 counts, the driver and the calibration
// table at their start-up state, the encoded servo controller on COM2 with a
// single limit switch and forward zoom polarity, and the scripted responder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "config_fixture.h"
#include "motion/optics_ldcn.h"
#include "platform/library.h"
#include "sim/ldcn/ldcn_sim.h"

namespace app {
namespace motiontest {

struct LdcnSim {
  LdcnSimResetProc reset = nullptr;
  LdcnSimSetModuleCountProc setModuleCount = nullptr;
  LdcnSimSetModuleTypeProc setModuleType = nullptr;
  LdcnSimSetTravelProc setTravel = nullptr;
  LdcnSimSetFaultProc setFault = nullptr;
  LdcnSimSetStuckStatusProc setStuckStatus = nullptr;
  LdcnSimAdvanceProc advance = nullptr;
  LdcnSimPositionProc position = nullptr;
  LdcnSimCallCountProc callCount = nullptr;
  LdcnSimCallProc call = nullptr;

  bool Load() {
    plat::Library* library = plat::LoadLibrary("LDCNLIB-X64.DLL");
    if (!library) return false;
    auto bind = [library](auto* out, const char* name) {
      *out = reinterpret_cast<std::remove_reference_t<decltype(*out)>>(plat::GetProcAddress(library, name));
    };
    bind(&reset, "LdcnSim_Reset");
    bind(&setModuleCount, "LdcnSim_SetModuleCount");
    bind(&setModuleType, "LdcnSim_SetModuleType");
    bind(&setTravel, "LdcnSim_SetTravel");
    bind(&setFault, "LdcnSim_SetFault");
    bind(&setStuckStatus, "LdcnSim_SetStuckStatus");
    bind(&advance, "LdcnSim_Advance");
    bind(&position, "LdcnSim_Position");
    bind(&callCount, "LdcnSim_CallCount");
    bind(&call, "LdcnSim_Call");
    return reset && call;
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (int i = 0; i < callCount(); ++i) out.emplace_back(call(i));
    return out;
  }
  // The logged calls that begin with the prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : Calls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

class OpticsTest : public StageConfiguration {
 protected:
  void SetUp() override {
    StageConfiguration::SetUp();
    if (HasFatalFailure()) return;
    ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
    ASSERT_TRUE(sim.Load()) << "libLDCNLIB-X64.so is not in the program folder: " << plat::LastLibraryError();
    sim.reset();
    MotorizedOptics_ResetDriverForTest();
    MotorizedOptics_ResetCalibrationForTest();
    MotorizedOptics_SetConfig({1, 2, kOpticsEncodedServo, 1, 0});
    scale = Calibration_GetCoefficients();
  }
  void TearDown() override {
    MotorizedOptics_ResetDriverForTest();
    MotorizedOptics_ResetCalibrationForTest();
    MotorizedOptics_SetLibraryNameForTest("");
    Calibration_SetCoefficients(scale);
    ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
    StageConfiguration::TearDown();
  }

  // Start-up as the optics' start does it: load, then home and measure.
  void Start() {
    ASSERT_EQ(MotorizedOptics_LoadLdcnLibrary(nullptr), 1);
    MotorizedOptics_CalibrateTravel();
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const plat::ScriptedRequest& r : Boxes()) out.push_back(r.text);
    return out;
  }
  static std::string LdcnCaption() { return "Quarnel(r) ZoZuza - LDCN (Encoded Servo Controller Library) Error"; }

  LdcnSim sim;
  CalibrationCoefficients scale{};
};

}  // namespace motiontest
}  // namespace app
