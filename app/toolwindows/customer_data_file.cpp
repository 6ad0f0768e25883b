// Placeholder bodies: the customer data-file mode, until it is built.
#include "toolwindows/customer_data_file.h"

namespace app {

void CustomerDataFile_DetectMode() {}  // placeholder: does nothing
void CustomerDataFile_Shutdown() {}  // placeholder: does nothing
void CustomerDataFile_BeginRecord(const char*) {}  // placeholder: customer mode is off, no record to start
void Halvard_CheckSerialString(std::string& text) { text = "ERR"; }  // placeholder: no serial format to match, so every text is "ERR"
void Halvard_AppendRecordField(const char*) {}  // placeholder: no customer record, records nothing

}  // namespace app
