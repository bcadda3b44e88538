#pragma once
// TClientDataSet: a data set whose records come from a provider of the
// application server or from a data packet. With a ProviderName, Open asks
// the RemoteServer's server object for every record at once
// (AS_GetRecords with CommandText and Params); DataRequest hands the
// provider a statement first (AS_DataRequest). Data is the open data set as
// a packet, and a packet handed to Data opens the data set without asking
// any provider. Edits stay local.
//
// A data packet is one Variant: [version 1, field definitions, rows]; a
// definition is [name, kind (a TFieldType), size, precision, scale], a row
// one value per field, Null for SQL NULL; texts are wide.
#include <memory>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/data/Params.h"

class TCustomRemoteServer;

class TClientDataSet : public TDataSet {
  KR_CLASS(TClientDataSet, TDataSet)

 public:
  explicit TClientDataSet(TComponent* owner);
  ~TClientDataSet() override;

  TCustomRemoteServer* RemoteServer() const { return remoteServer_; }
  // Forgets a connection that is freed.
  void SetRemoteServer(TCustomRemoteServer* server);
  AnsiString ProviderName;
  AnsiString CommandText;  // replaces the provider's statement when not empty
  TParams* Params() const { return params_.get(); }

  // Field names separated by ";": the records are kept in their order.
  // Raises EDatabaseError for a name the open data set does not have.
  const AnsiString& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const AnsiString& names);
  // Moves to the first record whose leading index fields equal keyValues;
  // raises EDatabaseError without IndexFieldNames.
  bool FindKey(const std::vector<Variant>& keyValues);

  // Null while closed. Setting a packet closes the data set and opens it on
  // that packet; Null or Empty only closes it. Raises EDatabaseError for a
  // value that is no data packet.
  Variant Data() const;
  void SetData(const Variant& packet);

  // Sends data to the provider (the statement text, or [text, parameters])
  // and answers what the provider answers. Raises EDatabaseError without
  // provider or remote server; the server's failures pass as they are.
  Variant DataRequest(const Variant& data);

 protected:
  void InternalOpen() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  Variant Server() const;
  void LoadPacket(Variant packet);
  std::vector<int> IndexColumns() const;

  TCustomRemoteServer* remoteServer_ = nullptr;
  std::unique_ptr<TParams> params_;
  AnsiString indexFieldNames_;
  Variant pendingPacket_;  // handed in through Data, read by the next open
};
