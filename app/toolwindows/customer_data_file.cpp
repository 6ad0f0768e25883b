// Placeholder bodies: the customer data-file mode, until it is built.
#include "toolwindows/customer_data_file.h"

namespace app {

void CustomerDataFile_DetectMode() {}  // placeholder: does nothing
void CustomerDataFile_Shutdown() {}  // placeholder: does nothing
void CustomerDataFile_BeginRecord(const char*) {}  // placeholder: customer mode is off, no record to start

}  // namespace app
