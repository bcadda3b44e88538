#include "reports/krop19/Krop19Registration.h"

#include "reports/krop19/KROP19frbarcod.h"

void RegisterKrop19Classes() { RegisterKROP19frbarcodClasses(); }
