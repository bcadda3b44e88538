/*
 * Builds the object through which modules reach the host. Each constructor registers the edition
 * properties; the one with a database also creates three services and adds message, help, file
 * list and layout methods. The services share one database object, and so one sign-in.
 */
#include "peers/shell/HostApplication.h"

#include "peers/shell/CounterService.h"
#include "peers/shell/F2WindowService.h"
#include "peers/shell/ValidatorService.h"
#include "platform/runtime/CodePage.h"

THostApplication::THostApplication() { AddEdition(); }

THostApplication::THostApplication(std::shared_ptr<THostDatabase> database, TShellSettings settings,
                                   std::ostream& out) {
  AddEdition();
  // The language is settled once here and copied into the GetMessage handler, so later changes to
  // the settings do not affect this object.
  const THostLanguage language = HostLanguageOf(settings.Value("Sign-in", "Language"));
  // Each service is created once and held in a Variant, so every read of its property gives the
  // same object.
  counter_ = Variant(static_cast<IDispatch*>(new THostCounterService(database, settings)));
  validator_ = Variant(static_cast<IDispatch*>(new THostValidatorService(database)));
  f2Window_ = Variant(static_cast<IDispatch*>(new THostF2WindowService(database)));
  Property("Com_Counter", [this] { return counter_; });
  Property("Com_Validator", [this] { return validator_; });
  Property("Com_F2Window", [this] { return f2Window_; });
  Method("GetMessage", 2,
         [language](Args& a) { return Variant(HostMessageText(a[0].AsString(), a[1].AsString(), language)); });
  // [program prefix, help id]: the shell has no help viewer, so it says which page was asked for.
  Method("CallHelp", 1, [&out](Args& a) {
    out << "help " << a[0][0].AsString() << " " << a[0][1].AsString() << "\n";
    return Variant(true);
  });
  // No newer program files are kept: an empty description downloads nothing.
  Method("GetFileList", 1, [](Args&) { return Variant(AnsiString()); });
  // The handler keeps a reference to out, as CallHelp does, so the stream must outlive this
  // object. The style is stored as received and converted to UTF-8 only for printing.
  Method("SetFormCreateStyle", 1, [this, &out](Args& a) {
    FormCreateStyle = a[0].AsString();
    out << "layout style [" << ConvertCodePage(FormCreateStyle, CP_ACP, CP_UTF8) << "]\n";
    return Variant();
  });
}

void THostApplication::AddEdition() {
  Property("VersionType", [] { return Variant(VersionType); });
  Property("ProductID", [] { return Variant(ProductID); });
}
