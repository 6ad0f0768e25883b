// How a step follows the part: none, one datum's displacement, two datums'
// similarity, or one datum's displacement and rotation.
#pragma once

namespace app {

enum RegistrationType : int {
  kRegistrationNone = 0,
  kRegistrationOneDatum = 1,
  kRegistrationTwoDatums = 2,
  kRegistrationOneDatumRotated = 3,
};

struct RegistrationSettings {
  int type = kRegistrationNone;
  int datum = 1;   // types 1 and 3
  int datum1 = 1;  // type 2
  int datum2 = 2;
  int stageReferenced = 0;
};

}  // namespace app
