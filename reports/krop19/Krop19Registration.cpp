/*
 * Makes the report's form and layouts known by calling each class's own registration function. The
 * option form finds its layouts by class name, so one whose call is left out here cannot be
 * chosen, and RunReport then stops with its message.
 */
#include "reports/krop19/Krop19Registration.h"

#include "frame/Edition.h"
#if KROP_EDITION != 7
#include "reports/krop19/KROP19BFmtF_1.h"
#include "reports/krop19/KROP19BFmtF_2.h"
#include "reports/krop19/KROP19BFmtF_3.h"
#include "reports/krop19/KROP19BFmtF_4.h"
#include "reports/krop19/KROP19BFmtF_5.h"
#include "reports/krop19/KROP19BFmtF_6.h"
#include "reports/krop19/KROP19frbarcod.h"
#include "reports/krop19/Krop19DailyFmtF.h"
#endif
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19FmtF_2.h"
#include "reports/krop19/Krop19FmtF_3.h"
#include "reports/krop19/Krop19FmtF_4.h"
#include "reports/krop19/Krop19FmtF_5.h"
#include "reports/krop19/Krop19FmtF_6.h"
#include "reports/krop19/Krop19OptF.h"

void RegisterKrop19Classes() {
#if KROP_EDITION != 7
  // Edition 7 has no barcode.
  RegisterKROP19frbarcodClasses();
#endif
  RegisterKrop19OptFClasses();
  RegisterKrop19FmtF_1Classes();
  RegisterKrop19FmtF_2Classes();
  RegisterKrop19FmtF_3Classes();
  RegisterKrop19FmtF_4Classes();
  // Layouts 5 and 6 derive from 1 and 2, which are registered above.
  RegisterKrop19FmtF_5Classes();
  RegisterKrop19FmtF_6Classes();
#if KROP_EDITION != 7
  // Edition 7 has no daily-production layouts.
  RegisterKrop19DailyFmtFClasses();
  // These six must cover the names in the option form's DailyLayouts list.
  RegisterKROP19BFmtF_1Classes();
  RegisterKROP19BFmtF_2Classes();
  RegisterKROP19BFmtF_3Classes();
  RegisterKROP19BFmtF_4Classes();
  RegisterKROP19BFmtF_5Classes();
  RegisterKROP19BFmtF_6Classes();
#endif
}
