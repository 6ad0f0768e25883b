// The customer data-file mode, as the rest of the program calls it. Until it is
// built customer mode is off; each body in customer_data_file.cpp says what it does meanwhile.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

void CustomerDataFile_DetectMode();
void CustomerDataFile_Shutdown();
// Starts the customer record of a part whose serial number the operator typed.
void CustomerDataFile_BeginRecord(const char* serialNumber);
// Replaces the text by "ERR" unless it matches the serial-number format.
void Halvard_CheckSerialString(std::string& text);
// Appends "," and the text to the current customer record line.
void Halvard_AppendRecordField(const char* text);

}  // namespace app
