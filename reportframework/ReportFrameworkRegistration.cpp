#include "reportframework/ReportFrameworkRegistration.h"

#include "reportframework/EmailSubjectF.h"
#include "reportframework/GeneConditionCF.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRConvPicF.h"
#include "reportframework/ZRCtrller.h"
#include "reportframework/ZRFormatF.h"
#include "reportframework/ZROptF.h"
#include "reportframework/ZRPreviewF.h"
#include "reportframework/ZRSendOutF.h"
#include "reportframework/libPDF.h"

void RegisterReportFrameworkClasses() {
  InitializeZRCtrller();
  RegisterLibPDFClasses();
  RegisterZRBaseFmtFClasses();
  RegisterZRFormatFClasses();
  RegisterGeneConditionCFClasses();
  RegisterZRBaseOptFClasses();
  RegisterZROptFClasses();
  RegisterZRConvPicFClasses();
  RegisterZRSendOutFClasses();
  RegisterEmailSubjectFClasses();
  RegisterZRPreviewFClasses();
}
