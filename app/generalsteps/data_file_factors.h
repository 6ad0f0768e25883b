// A Data File step keeps its database's ProLink factors in its own fields:
// `factorInteger1-4` are the text source, numeric source, text variable and
// numeric variable of each factor, `factorText1-4` its text label, numeric
// label, user text and user number, and bits 0 and 1 of
// `modifyProlinkProlinkSetting` switch the text and numeric factors on.
#pragma once

#include "datagroups/prolink.h"
#include "runtime/step_settings.h"

namespace app {

ProLinkFactorSet DataFileStep_Factors(const StepDataFileSettings& s);
void DataFileStep_SetFactors(StepDataFileSettings& s, const ProLinkFactorSet& factors);

}  // namespace app
