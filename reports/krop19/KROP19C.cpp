// The module's main block: runs when the host loads the module, before it can
// call GetController.
#include "frame/FrameRegistration.h"
#include "library/LibraryRegistration.h"
#include "reportframework/ReportFrameworkRegistration.h"
#include "reportframework/ZRCtrller.h"
#include "reports/krop19/Krop19OptF.h"
#include "reports/krop19/Krop19Registration.h"

namespace {
__attribute__((constructor)) void InitializeModule() {
  RegisterLibraryClasses();
  RegisterFrameClasses();
  RegisterReportFrameworkClasses();
  RegisterKrop19Classes();
  frmZRBaseOptClass = TfrmKrop19::StaticClass();
}
}  // namespace
