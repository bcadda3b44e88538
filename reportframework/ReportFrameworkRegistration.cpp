#include "reportframework/ReportFrameworkRegistration.h"

#include "reportframework/ZRCtrller.h"
#include "reportframework/libPDF.h"

void RegisterReportFrameworkClasses() {
  InitializeZRCtrller();
  RegisterLibPDFClasses();
}
