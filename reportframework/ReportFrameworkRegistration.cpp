/*
 * Calls the registration of each report unit in turn, the controller's first, so that the classes
 * can be found by name afterwards; edition 7 has no PDF classes to register.
 */
#include "reportframework/ReportFrameworkRegistration.h"

#include "frame/Edition.h"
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
#if KROP_EDITION != 7
#include "reportframework/libPDF.h"
#endif

void RegisterReportFrameworkClasses() {
  InitializeZRCtrller();
#if KROP_EDITION != 7
  // The guard must match the one around the include: edition 7 does not include libPDF.h.
  RegisterLibPDFClasses();
#endif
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
