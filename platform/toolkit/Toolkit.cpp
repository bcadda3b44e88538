/*
 * Fills the registry in TypInfo when the library is loaded, by way of a constant whose initialiser
 * calls the registration function. That function calls one registration function for each toolkit
 * unit, then adds the names for colours, cursors and character sets, and finally sets up the form
 * resource support. The identifiers are kept by type name, apart from the classes, and serve
 * whichever property has a type of that name.
 */
#include "platform/toolkit/Toolkit.h"

#include "platform/toolkit/AlignGrid.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/Colors.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/DBCtrls.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Grids.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/MessageDialogForm.h"
#include "platform/toolkit/Spin.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/Tabs.h"
#include "platform/toolkit/TypInfo.h"

namespace {
// The identifiers that resources and by-name access use for integer types.
void RegisterIdentMaps() {
  // The type name must match the one given to OfType("TColor") on the properties, apart from
  // letter case, because SetPropValue looks the identifiers up by the property's type name. The
  // last five entries have their values spelled out as clSystemColor combined with an index from
  // 26 to 30. IntToIdent takes the first entry with a given value, so where two names share a
  // value the order here decides which one is given back.
  RegisterIntegerIdents("TColor", {{"clBlack", clBlack},
                                   {"clMaroon", clMaroon},
                                   {"clGreen", clGreen},
                                   {"clOlive", clOlive},
                                   {"clNavy", clNavy},
                                   {"clPurple", clPurple},
                                   {"clTeal", clTeal},
                                   {"clGray", clGray},
                                   {"clSilver", clSilver},
                                   {"clRed", clRed},
                                   {"clLime", clLime},
                                   {"clYellow", clYellow},
                                   {"clBlue", clBlue},
                                   {"clFuchsia", clFuchsia},
                                   {"clAqua", clAqua},
                                   {"clWhite", clWhite},
                                   {"clMoneyGreen", clMoneyGreen},
                                   {"clSkyBlue", clSkyBlue},
                                   {"clCream", clCream},
                                   {"clMedGray", clMedGray},
                                   {"clNone", clNone},
                                   {"clDefault", clDefault},
                                   {"clScrollBar", clScrollBar},
                                   {"clBackground", clBackground},
                                   {"clActiveCaption", clActiveCaption},
                                   {"clInactiveCaption", clInactiveCaption},
                                   {"clMenu", clMenu},
                                   {"clWindow", clWindow},
                                   {"clWindowFrame", clWindowFrame},
                                   {"clMenuText", clMenuText},
                                   {"clWindowText", clWindowText},
                                   {"clCaptionText", clCaptionText},
                                   {"clActiveBorder", clActiveBorder},
                                   {"clInactiveBorder", clInactiveBorder},
                                   {"clAppWorkSpace", clAppWorkSpace},
                                   {"clHighlight", clHighlight},
                                   {"clHighlightText", clHighlightText},
                                   {"clBtnFace", clBtnFace},
                                   {"clBtnShadow", clBtnShadow},
                                   {"clGrayText", clGrayText},
                                   {"clBtnText", clBtnText},
                                   {"clInactiveCaptionText", clInactiveCaptionText},
                                   {"clBtnHighlight", clBtnHighlight},
                                   {"cl3DDkShadow", cl3DDkShadow},
                                   {"cl3DLight", cl3DLight},
                                   {"clInfoText", clInfoText},
                                   {"clInfoBk", clInfoBk},
                                   {"clHotLight", clSystemColor | 26},
                                   {"clGradientActiveCaption", clSystemColor | 27},
                                   {"clGradientInactiveCaption", clSystemColor | 28},
                                   {"clMenuHighlight", clSystemColor | 29},
                                   {"clMenuBar", clSystemColor | 30}});
  // Both crSizeAll and crSize stand for -22. Either name is accepted when reading, but IntToIdent
  // stops at the first match and so turns -22 into crSizeAll; swapping the two would change the
  // name that comes out. No entry has -5, so IntToIdent answers false for it and leaves the
  // caller's text unchanged.
  RegisterIntegerIdents(
      "TCursor", {{"crDefault", 0},     {"crNone", -1},     {"crArrow", -2},    {"crCross", -3},     {"crIBeam", -4},
                  {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},    {"crUpArrow", -10},
                  {"crHourGlass", -11}, {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},   {"crVSplit", -15},
                  {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19}, {"crHelp", -20},
                  {"crHandPoint", -21}, {"crSizeAll", -22}, {"crSize", -22}});
  // Some values come from the Windows constants and the others are given as numbers, but both
  // kinds end up as plain integers in the same map. A charset without an entry here has no name in
  // either direction.
  RegisterIntegerIdents("TFontCharset", {{"ANSI_CHARSET", ANSI_CHARSET},
                                         {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                         {"SYMBOL_CHARSET", SYMBOL_CHARSET},
                                         {"MAC_CHARSET", 77},
                                         {"SHIFTJIS_CHARSET", 128},
                                         {"HANGEUL_CHARSET", 129},
                                         {"JOHAB_CHARSET", 130},
                                         {"GB2312_CHARSET", GB2312_CHARSET},
                                         {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
                                         {"GREEK_CHARSET", 161},
                                         {"TURKISH_CHARSET", 162},
                                         {"VIETNAMESE_CHARSET", 163},
                                         {"HEBREW_CHARSET", 177},
                                         {"ARABIC_CHARSET", 178},
                                         {"BALTIC_CHARSET", 186},
                                         {"RUSSIAN_CHARSET", 204},
                                         {"THAI_CHARSET", 222},
                                         {"EASTEUROPE_CHARSET", 238},
                                         {"OEM_CHARSET", OEM_CHARSET}});
}
}  // namespace

// Nothing finds classes by itself: a new unit with published members needs its call here, unless
// something else registers it. Member lookups go from a class to its parents at the time of the
// question, so for them it does not matter whether the parent or the child was registered first.
// Registering a name again replaces the old entry in place, so repeated calls do not pile up
// duplicates.
void RegisterToolkitClasses() {
  RegisterComponentClasses();
  RegisterControlsClasses();
  RegisterFormsClasses();
  RegisterGraphicsClasses();
  RegisterMenusClasses();
  RegisterStdCtrlsClasses();
  RegisterExtCtrlsClasses();
  RegisterButtonsClasses();
  RegisterMaskClasses();
  RegisterSpinClasses();
  RegisterComCtrlsClasses();
  RegisterGridsClasses();
  RegisterTabsClasses();
  RegisterDBCtrlsClasses();
  RegisterAlignGridClasses();
  RegisterDreamDesignerClasses();
  RegisterMessageDialogFormClasses();
  // The maps depend only on type names, not on any class being registered, so this call could
  // stand elsewhere among the registrations.
  RegisterIdentMaps();
  RegisterFormResourceFilers();
  // The reader is installed last, when the members and identifiers registered above are already in
  // place.
  InstallFormResourceReader();
}

namespace {
// The comma expression turns a call without a result into an initialiser for a bool, which makes
// the registration run along with the file's other static initialisers. Nothing reads the
// constant, hence maybe_unused. The registry is created on first use, so this works even if other
// files' statics have not been initialised yet.
[[maybe_unused]] const bool registeredOnLoad = (RegisterToolkitClasses(), true);
}
