#include "reportframework/ReportFrameworkRegistration.h"

#include "reportframework/GeneConditionCF.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRCtrller.h"
#include "reportframework/ZROptF.h"
#include "reportframework/libPDF.h"

void RegisterReportFrameworkClasses() {
  InitializeZRCtrller();
  RegisterLibPDFClasses();
  RegisterZRBaseFmtFClasses();
  RegisterGeneConditionCFClasses();
  RegisterZRBaseOptFClasses();
  RegisterZROptFClasses();
}
