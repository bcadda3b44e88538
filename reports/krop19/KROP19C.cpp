// The module's main block: runs when the host loads the module, before it can
// call GetController.
#include "reportframework/ZRCtrller.h"
#include "reports/krop19/Krop19OptF.h"

namespace {
__attribute__((constructor)) void InitializeModule() {
  InitializeZRCtrller();
  frmZRBaseOptClass = TfrmKrop19::StaticClass();
}
}  // namespace
