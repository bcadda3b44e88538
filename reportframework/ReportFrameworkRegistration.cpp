#include "reportframework/ReportFrameworkRegistration.h"

#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRCtrller.h"
#include "reportframework/ZRFormatF.h"
#include "reportframework/libPDF.h"

void RegisterReportFrameworkClasses() {
  InitializeZRCtrller();
  RegisterLibPDFClasses();
  RegisterZRBaseFmtFClasses();
  RegisterZRFormatFClasses();
}
