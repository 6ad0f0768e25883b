// The Datums step: its settings as the executor and the dialog read them,
// what it asks of a run, and its dialog's unit rescale. The settings block
// keeps the program file's generic field names (runtime/step_settings.h
// says which field holds what); the accessors here give them their meaning.
#pragma once

#include "runtime/program_image.h"
#include "runtime/step_record.h"

namespace app {

// The file operations.
inline constexpr int kDatumsClearFile = 0, kDatumsAccumulate = 1, kDatumsStepThrough = 2;

inline int DatumsStep_FileOperation(const StepDatumsSettings& s) { return s.datumsSourceSelector; }
inline int DatumsStep_FileDatumNumber(const StepDatumsSettings& s) { return s.datumsDatumNumber; }
inline int DatumsStep_ManagementDatumNumber(const StepDatumsSettings& s) { return s.datumsSetting1; }
// 1: "Datum File Operations", else "Datum Management".
inline bool DatumsStep_FileOperationsSelected(const StepDatumsSettings& s) { return s.datumsSetting2 == 1; }
// 0 "Center of FOV", 1 "FOV Zero Offsets".
inline int DatumsStep_CentreDatumAt(const StepDatumsSettings& s) { return s.datumsSetting3; }

// A run reads the datums files of the steps that step through one.
void ProgTbxStep_ReadDatumsFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts);

// A unit switch while the settings dialog is open: the two stage values are
// shown in the new unit (ratio: new per old) and their unit labels follow.
void ProgTbxStep_RescaleDatumsDialogUnits(float ratio);

}  // namespace app
