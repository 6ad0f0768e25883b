// Placeholder bodies: the numerical and string variables, until it is built.
#include "toolwindows/variables.h"

#include <map>
#include <mutex>

namespace app {

void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Variables_ToggleStringWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Variables_InitNumerical() {}  // placeholder: does nothing
void Variables_InitString() {}  // placeholder: does nothing

void NumericalVariables_Get(int, float* value, int* real, int* decimals) {  // placeholder: every variable is integer 0
  *value = 0.0f;
  *real = 0;
  *decimals = 0;
}
namespace {
std::mutex gTestStringsLock;
std::map<int, std::u16string>& TestStrings() {
  static std::map<int, std::u16string> strings;
  return strings;
}
}  // namespace

std::u16string StringVariables_Get(int number) {  // placeholder: every variable is empty unless a test set it
  std::lock_guard<std::mutex> lock(gTestStringsLock);
  auto it = TestStrings().find(number);
  return it == TestStrings().end() ? std::u16string() : it->second;
}

void StringVariables_SetForTest(int number, std::u16string text) {
  std::lock_guard<std::mutex> lock(gTestStringsLock);
  TestStrings()[number] = std::move(text);
}
}  // namespace app
