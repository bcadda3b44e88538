/*
 * Gathers the registration functions of the library's units into one call that runs them one after
 * another.
 */
#include "library/LibraryRegistration.h"

#include "library/BtChkBox.h"
#include "library/CodeConverter.h"
#include "library/DBLabel.h"
#include "library/ExtPage.h"
#include "library/F2Button.h"
#include "library/GSpdBtn.h"
#include "library/LanguageController.h"
#include "library/QxRadioButton.h"
#include "library/QxRadioGroup.h"
#include "library/QxSpin.h"
#include "library/QxrEdit.h"
#include "library/SelectPnl.h"

void RegisterLibraryClasses() {
  RegisterCodeConverterClasses();
  RegisterLanguageControllerClasses();
  RegisterBtChkBoxClasses();
  RegisterDBLabelClasses();
  RegisterExtPageClasses();
  RegisterF2ButtonClasses();
  RegisterGSpdBtnClasses();
  RegisterQxRadioButtonClasses();
  // TQxGroupButton derives from TQxRadioButton, so the base class is registered before the group's
  // classes.
  RegisterQxRadioGroupClasses();
  RegisterQxrEditClasses();
  RegisterQxSpinClasses();
  RegisterSelectPnlClasses();
}
