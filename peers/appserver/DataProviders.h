#pragma once
// The providers of the server object, which client datasets name in their
// data requests (DataPacket.h gives the answer's form):
//   pvdMain, pvdTemp, Provider1 .. Provider9  run the client's query: the
//       text of AS_DataRequest, or the CommandText of AS_GetRecords, which
//       replaces it; only SELECT and WITH statements, read-only.
//   pvdConSave  the signed-in user's condition schemes of a program, as the
//       last LoadTable prepared them (columns NCONDITION, CREATOR, PROGRAMME,
//       SCONDITION, VCONDITION, CREATE_DATE; none before LoadTable); it takes
//       no client SQL.
// The server keeps no cursor: each AS_GetRecords runs the statement again and
// answers its first Count rows (all for Count -1, none but the fields for 0),
// so client datasets ask for every row at once.
#include <map>

#include "peers/appserver/PacketStream.h"
#include "peers/appserver/ServerSession.h"
#include "platform/data/Wire.h"

class TDataProviders {
 public:
  explicit TDataProviders(TServerSession& session) : session_(session) {}

  Variant ProviderNames() const;
  // Data: the statement text, or [text, parameters] (ServerSession.h gives
  // the parameters' form). Raises EOleError for an unknown provider.
  void DataRequest(const AnsiString& provider, const Variant& data);
  Variant GetRecords(const AnsiString& provider, int count, const AnsiString& commandText, const Variant& params,
                     int& recordsOut);
  // GetRecords's packet written to out as the rows are read (PacketStream.h);
  // with sendAhead its rows go ahead through it.
  void EncodeRecords(const AnsiString& provider, int count, const AnsiString& commandText, const Variant& params,
                     TWireWriter& out, int& recordsOut, const TRowsSender& sendAhead = {});
  void PrepareSchemes(const AnsiString& userId, const AnsiString& programCode);

 private:
  struct TCommand {
    AnsiString Sql;  // UTF-8
    Variant Params;
  };

  static bool IsQueryProvider(const AnsiString& upperName);
  void ReadRecords(const AnsiString& provider, int count, const AnsiString& commandText, const Variant& params,
                   TRowSink& sink);

  TServerSession& session_;
  std::map<AnsiString, TCommand> commands_;  // by upper-case provider name
  AnsiString schemeUser_, schemeProgram_;
  bool schemesPrepared_ = false;
};

// A packet of rows: names upper-cased and made unique ("NAME_1", ...).
Variant PacketOf(TRowSet rows);
