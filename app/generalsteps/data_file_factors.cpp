// The Data File step's factor fields as a ProLink factor set and back; texts
// are copied unchanged.
#include "generalsteps/data_file_factors.h"

namespace app {

// Converts between the step's flat, numbered factor arrays and the ProLink set, where each factor
// is one entry of label, source, variable and value. The two functions mirror each other, so a
// field added to one must be added to the other.
ProLinkFactorSet DataFileStep_Factors(const StepDataFileSettings& s) {
  ProLinkFactorSet f;
  f.textOn = (s.modifyProlinkProlinkSetting & 1) != 0 ? 1 : 0;
  f.numericOn = (s.modifyProlinkProlinkSetting & 2) != 0 ? 1 : 0;
  for (size_t i = 0; i < kProLinkFactorCount; ++i) {
    // The braces fill label, source, variable and value in that order.
    f.text[i] = {s.factorText1[i], s.factorInteger1[i], s.factorInteger3[i], s.factorText3[i]};
    f.numeric[i] = {s.factorText2[i], s.factorInteger2[i], s.factorInteger4[i], s.factorText4[i]};
  }
  return f;
}

void DataFileStep_SetFactors(StepDataFileSettings& s, const ProLinkFactorSet& f) {
  // Rebuilt from nothing, so bits above the lowest two are dropped: text off and numeric on gives
  // 2, both on gives 3.
  s.modifyProlinkProlinkSetting = (f.textOn == 1 ? 1 : 0) | (f.numericOn == 1 ? 2 : 0);
  for (size_t i = 0; i < kProLinkFactorCount; ++i) {
    s.factorText1[i] = f.text[i].label;
    s.factorInteger1[i] = f.text[i].source;
    s.factorInteger3[i] = f.text[i].variable;
    s.factorText3[i] = f.text[i].value;
    s.factorText2[i] = f.numeric[i].label;
    s.factorInteger2[i] = f.numeric[i].source;
    s.factorInteger4[i] = f.numeric[i].variable;
    s.factorText4[i] = f.numeric[i].value;
  }
}

}  // namespace app
