// A program that keeps a datum in a datums file, run on a virtual X server.
// The station has two axes on controller "None". Programs/datums.prg,
// written by the test, has a Measurement step (marker to marker, marker #1
// at a fixed pixel position saved as datum 1) and a Datums step that
// accumulates datum 1 to a file; opened from the Program Toolbox's File
// menu and run for three iterations, it leaves the file holding the count
// 3 and the datum three times, each line its 46 values "%.10f" and a
// blank, ended by CR LF, which is checked byte for byte.
//
// The toolbox's Run button is found as in the toolbox test: this
// executable, started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program
// and writes the buttons' screen positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "generalsteps/datums_step.h"
#include "generalsteps/kinds.h"
#include "measstep/kinds.h"
#include "stagestate/stage_model.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"
#include "support/toolbox_script.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {
namespace fs = std::filesystem;

class DatumsStepOnScreen : public qntest::ProgramOnScreen {};

constexpr int kMarkerToMarker = 6, kFixedPosition = 3, kEdgePoint = 0;

void WriteDatumsProgram(const fs::path& path, const fs::path& datumsFile) {
  app::MeasStep_RegisterKinds();
  app::GeneralSteps_RegisterKinds();
  app::ProgTbx_NewProgram();
  app::ProgTbx_SetDefaultOptions();
  app::ProgTbx_Options().runMode = 1;
  app::ProgTbx_Options().iterationCount = 3;
  app::ProgTbxProgram& p = app::ProgTbx_Program();
  p.stepCount = 2;
  app::ProgTbxStepRecord& measure = p.steps[0];
  measure.kind = app::kStepMeasurement;
  app::StepMeasSettings& m = measure.settings.meas;
  m.measurementCode = kMarkerToMarker;
  m.marker1Kind = kFixedPosition;
  m.fixedPositionUnitsSelector = 1;  // pixels
  m.fixedMarkerPositionX = "100.5";
  m.fixedMarkerPositionY = "80.25";
  m.saveMarker1LocationDatum = 1;
  m.markerDatumNumber1 = 1;
  // Marker #2 anywhere the image has: a point of a small region.
  m.marker2Kind = kEdgePoint;
  m.numberMarker2Regions = 1;
  m.marker2RegionLeft[0] = 99, m.marker2RegionRight[0] = 101;
  m.marker2RegionBottom[0] = 49, m.marker2RegionTop[0] = 51;
  app::ProgTbxStepRecord& datums = p.steps[1];
  datums.kind = app::kStepDatums;
  app::StepDatumsSettings& d = datums.settings.datums;
  d.datumsSetting2 = 1;  // "Datum File Operations"
  d.datumsSourceSelector = app::kDatumsAccumulate;
  d.datumsDatumNumber = 1;
  d.datumsFile = datumsFile.string();
  ASSERT_EQ(app::ProgTbx_WriteProgramFile(nullptr, path.string()), 1);
}

TEST_F(DatumsStepOnScreen, ThreeAccumulationsOfAMeasuredDatumWriteTheFileByteForByte) {
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary)
      << qntest::StepperStationFile(2, [] { app::MotionControl_Config().controllerType = app::kControllerNone; });
  fs::create_directories(program_ / "Programs");
  const fs::path programFile = program_ / "Programs" / "datums.prg";
  const fs::path datumsFile = dir_ / "kept.DTM";
  WriteDatumsProgram(programFile, datumsFile);
  const std::string geometry = (out_ / "geometry").string();

  auto results = Run(
      qntest::ToolboxScript() +
          "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "open_toolbox\n"
          "xdotool windowraise \"$t\"; focus \"$t\"; bar_keys \"$t\" Down o\n"
          "if find_dialog '^Open a Program file$' > /dev/null; then note open yes\n"
          "  enter_file '^Open a Program file$' '" + programFile.string() + "'\n"
          "fi\n"
          "wait_title \"$t\" ' - datums.prg$' && note loaded yes\n"
          "run_program && note ran yes\n"
          "focus \"$main\"; xdotool key ctrl+q\n"
          "answer_yes_and_wait\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "open"), "yes") << output;
  EXPECT_EQ(One(results, "loaded"), "yes") << output;
  EXPECT_EQ(One(results, "ran"), "yes") << output;

  std::string line = "0.0000000000 0.0000000000 100.5000000000 80.2500000000 ";
  for (int i = 4; i < 46; ++i) line += "0.0000000000 ";
  line += "\r\n";
  EXPECT_EQ(qntest::ReadAll(datumsFile), "3\r\n" + line + line + line) << output;
  EXPECT_FALSE(fs::exists(datumsFile.string() + ".tmp"));
}

}  // namespace
