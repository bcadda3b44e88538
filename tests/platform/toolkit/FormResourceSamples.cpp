/*
 * Implements the sample controls and registers by name the types, properties, fields, handlers and
 * collection calls through which form texts reach them. Registration runs during static
 * initialization, so tests can build and read forms without a setup call. Each sample control owns
 * its font, lines and items, and records the loading state it meets in its caption setter and in
 * Loaded.
 */
#include "tests/platform/toolkit/FormResourceSamples.h"

#include "platform/runtime/CodePage.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TSampleItem)
KR_IMPLEMENT_CLASS(TSampleItems)
KR_IMPLEMENT_CLASS(TSampleControl)
KR_IMPLEMENT_CLASS(TSampleTimer)
KR_IMPLEMENT_CLASS(TfrmSampleBare)
KR_IMPLEMENT_CLASS(TfrmSampleBase)
KR_IMPLEMENT_CLASS(TfrmSampleChild)

TSampleItem* TSampleItems::Add() { return items_.emplace_back(std::make_unique<TSampleItem>()).get(); }

TSampleControl::TSampleControl(TComponent* owner)
    : TWinControl(owner), font_(New<TFont>()), lines_(New<TStringList>()), items_(New<TSampleItems>()) {}

// The three members are raw pointers made in the constructor, and their getters hand them out
// without giving up ownership.
TSampleControl::~TSampleControl() {
  font_->Free();
  lines_->Free();
  items_->Free();
}

// Each call overwrites the flag, so it tells only how the latest caption was set.
void TSampleControl::SetText(const AnsiString& value) {
  CaptionSetWhileLoading = ComponentState().Contains(csLoading);
  TWinControl::SetText(value);
}

// The snapshot is taken before the base call, so it shows the state on entry. Counting the calls
// exposes a second one.
void TSampleControl::Loaded() {
  ++LoadedCalls;
  CaptionAtLoaded = Caption();
  ReadingAtLoaded = ComponentState().Contains(csReading);
  TWinControl::Loaded();
}

AnsiString Narrow(const char* utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

namespace {

void RegisterSampleClasses() {
  RegisterEnumType<TSampleKind>("TSampleKind", {"skPlain", "skFramed", "skRaised"});
  RegisterEnumType<TSampleOption>("TSampleOption", {"soAutoSize", "soWrap", "soBold"});
  RegisterSetType<TSampleOptions>("TSampleOptions");
  // The 50 repeats the member's initializer. The writer leaves out values equal to the default, so
  // a mismatch would change an item on its way through text.
  Publish<TSampleItem>().Property("Caption", &TSampleItem::Caption).Property("Width", &TSampleItem::Width, 50);
  Publish<TSampleItems>();
  // The generic collection calls arrive with a plain TObject, so the casts hold only for
  // TSampleItems and its descendants.
  RegisterCollectionAccess(
      TSampleItems::StaticClass(),
      {[](TObject* items) { static_cast<TSampleItems*>(items)->Clear(); },
       [](TObject* items) -> TObject* { return static_cast<TSampleItems*>(items)->Add(); },
       [](TObject* items) { return static_cast<TSampleItems*>(items)->Count(); },
       [](TObject* items, int index) -> TObject* { return static_cast<TSampleItems*>(items)->Item(index); }});
  Publish<TSampleControl>()
      .Property("Caption", &TControl::Caption, &TControl::SetCaption)
      .Property("Color", &TControl::Color, &TControl::SetColor, clWindow)
      .OfType("TColor")
      .Property("Visible", &TControl::Visible, &TControl::SetVisible, true)
      .Property("Font", &TSampleControl::OwnFont)
      .Property("Lines", &TSampleControl::Lines)
      .Property("Items", &TSampleControl::Items)
      .Property("Kind", &TSampleControl::Kind, skPlain)
      .Property("Options", &TSampleControl::Options, TSampleOptions{})
      .Property("Ratio", &TSampleControl::Ratio, 0.0)
      .Property("Letter", &TSampleControl::Letter, 'a')
      .Property("WideCaption", &TSampleControl::WideCaption)
      .Property("Extra", &TSampleControl::Extra)
      .Property("Buddy", &TSampleControl::Buddy)
      .Event("OnClick", &TControl::OnClick)
      .Event("OnKeyDown", &TWinControl::OnKeyDown);
  Publish<TSampleTimer>().Property("Interval", &TSampleTimer::Interval, 1000).Event("OnTimer", &TSampleTimer::OnTimer);
  // Field names must match the component names in the form text, and method names the handler
  // names, as in OnTimer = btnOkClick.
  Publish<TfrmSampleBare>()
      .Field("pnlMain", &TfrmSampleBare::pnlMain)
      .Field("btnOk", &TfrmSampleBare::btnOk)
      .Field("tmrPoll", &TfrmSampleBare::tmrPoll)
      .Method<&TfrmSampleBare::btnOkClick>("btnOkClick")
      .Method<&TfrmSampleBare::FormCreate>("FormCreate")
      .Method<&TfrmSampleBare::FormKeyDown>("FormKeyDown");
  Publish<TfrmSampleBase>();
  Publish<TfrmSampleChild>()
      .Field("edtExtra", &TfrmSampleChild::edtExtra)
      .Method<&TfrmSampleChild::ExtraClick>("ExtraClick");
}

// The comma operator runs the registration and yields true for the constant.
[[maybe_unused]] const bool registered = (RegisterSampleClasses(), true);

}  // namespace
