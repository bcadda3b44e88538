/*
 * Registers the data layer's enum and event types, its published properties, and the hooks by
 * which fields and parameters are handled as parts of the object that holds them.
 * RegisterDataClasses runs the five steps once, set off by a constant that is initialised when the
 * library is loaded. Where a change needs more than a plain store, the property is published with
 * its setter, so a value read from a form takes the same path as one set in code.
 */
#include "platform/data/DataRegistration.h"

#include "platform/data/DataSource.h"
#include "platform/data/ObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "platform/data/WwClientDataSet.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/Publish.h"

namespace {

void RegisterTypes() {
  // The names carry no numbers, so each stands at the position of its enum value: ftString at 1,
  // ftLargeint at 25. A new kind has to go into the enum and into this list at the same place.
  RegisterEnumType<TFieldType>(
      "TFieldType",
      {"ftUnknown",     "ftString", "ftSmallint",  "ftInteger",    "ftWord",     "ftBoolean",    "ftFloat",
       "ftCurrency",    "ftBCD",    "ftDate",      "ftTime",       "ftDateTime", "ftBytes",      "ftVarBytes",
       "ftAutoInc",     "ftBlob",   "ftMemo",      "ftGraphic",    "ftFmtMemo",  "ftParadoxOle", "ftDBaseOle",
       "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint"});
  RegisterEnumType<TParamType>("TParamType", {"ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult"});
  RegisterMethodType<TFieldGetTextEvent>("TFieldGetTextEvent");
  RegisterMethodType<TFieldSetTextEvent>("TFieldSetTextEvent");
}

void RegisterFields() {
  Publish<TField>()
      .Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
      .Stored(&TField::HasDisplayLabel)
      .Property("FieldName", &TField::FieldName, &TField::SetFieldName)
      .Property("Size", &TField::Size, 0)
      .Property("Visible", &TField::Visible, true)
      .Event("OnGetText", &TField::OnGetText)
      .Event("OnSetText", &TField::OnSetText);
  Publish<TStringField>();
  Publish<TWideStringField>();
  Publish<TIntegerField>();
  Publish<TLargeintField>();
  Publish<TFloatField>();
  Publish<TBooleanField>();
  Publish<TBlobField>();
  Publish<TMemoField>();
  // A persistent field is written inside its data set and reading it there binds it.
  RegisterSetParentComponent(TField::StaticClass(), [](TComponent* child, TComponent* parent) {
    // A parent that is no data set leaves the field unbound.
    if (auto* dataSet = As<TDataSet>(parent)) static_cast<TField*>(child)->SetDataSet(dataSet);
  });
  RegisterGetChildComponents(TDataSet::StaticClass(),
                             [](TComponent* parent, TComponent* root, std::vector<TComponent*>& children) {
                               TFields* fields = static_cast<TDataSet*>(parent)->Fields();
                               // Only fields owned by root are reported. Those that BindFields
                               // makes at open are owned by the data set, so they are not taken
                               // for parts of the form.
                               for (int i = 0; i < fields->Count(); ++i)
                                 if (fields->Fields(i)->Owner() == root) children.push_back(fields->Fields(i));
                             });
}

void RegisterParams() {
  Publish<TParam>()
      .Property("DataType", &TParam::DataType, ftUnknown)
      .Property("Name", &TParam::Name)
      .Property("ParamType", &TParam::ParamType, ptUnknown);
  Publish<TParams>();
  // The four functions are told apart by position: clear, add, count, then item by index. Their
  // casts rely on being registered for TParams.
  RegisterCollectionAccess(
      TParams::StaticClass(),
      {[](TObject* params) { static_cast<TParams*>(params)->Clear(); },
       [](TObject* params) -> TObject* { return static_cast<TParams*>(params)->Add(); },
       [](TObject* params) { return static_cast<TParams*>(params)->Count(); },
       [](TObject* params, int index) -> TObject* { return static_cast<TParams*>(params)->Items(index); }});
}

void RegisterDataSets() {
  // SetActive only stores the value while the component is loading, so Active may be read before
  // the properties an open depends on; Loaded then opens the data set.
  Publish<TDataSet>().Property("Active", &TDataSet::Active, &TDataSet::SetActive, false);
  // Params has no setter, because the data set owns that object and its items are changed in
  // place. RemoteServer needs its setter, which also asks to be told when the server is freed.
  Publish<TClientDataSet>()
      .Property("CommandText", &TClientDataSet::CommandText)
      .Property("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames)
      .Property("Params", &TClientDataSet::Params)
      .Property("ProviderName", &TClientDataSet::ProviderName)
      .Property("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer);
  Publish<TwwClientDataSet>();
  Publish<TDataSource>()
      .Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
      .Property("Enabled", &TDataSource::Enabled, true);
}

void RegisterConnections() {
  Publish<TCustomRemoteServer>()
      .Property("Connected", &TCustomRemoteServer::Connected, &TCustomRemoteServer::SetConnected, false)
      .Event("AfterConnect", &TCustomRemoteServer::AfterConnect)
      .Event("AfterDisconnect", &TCustomRemoteServer::AfterDisconnect);
  Publish<TSocketConnection>()
      .Property("Address", &TSocketConnection::Address)
      .Property("ObjectBroker", &TSocketConnection::ObjectBroker, &TSocketConnection::SetObjectBroker)
      .Property("Port", &TSocketConnection::Port, 211)
      .Property("ServerName", &TSocketConnection::ServerName)
      .Property("SupportCallbacks", &TSocketConnection::SupportCallbacks, true);
  Publish<TSimpleObjectBroker>();
}

}  // namespace

void RegisterDataClasses() {
  // The initialiser of a local static runs once, even when several threads call, so a further call
  // after loading changes nothing.
  static const bool registered = [] {
    RegisterTypes();
    RegisterFields();
    RegisterParams();
    RegisterDataSets();
    RegisterConnections();
    return true;
  }();
  (void)registered;
}

namespace {
// The comma expression gives the void call a value, so that it can initialise a constant and
// thereby run during static initialisation.
[[maybe_unused]] const bool registeredOnLoad = (RegisterDataClasses(), true);
}
