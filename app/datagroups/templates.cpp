// Dialog and menu templates of the data groups, file by file.
#include "datagroups/templates.h"

#include "datagroups/excel_dde.h"
#include "datagroups/graph_windows.h"
#include "datagroups/manage.h"
#include "datagroups/prolink.h"

namespace app {

void DataPack_RegisterTemplates() {
  DataPack_RegisterDialogTemplates();
  DataPack_RegisterLabelTemplates();
  DataPack_RegisterTableWindowTemplates();
  DataPack_RegisterReasonTemplates();
  DataPack_RegisterManageTemplates();
  DataPack_RegisterSetupTemplates();
  DataPack_RegisterGraphTemplates();
  DataPack_RegisterOptionsTemplates();
  ProLink_RegisterDialogTemplates();
  ExcelDDE_RegisterCustomizeTemplate();
  DDEServer_RegisterTemplates();
}

}  // namespace app
