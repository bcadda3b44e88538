#pragma once
// The application server object, "Karvesto.Class1". Its members, late-bound
// by name, with the arguments and answers the option and layout forms rely
// on ("var" arguments may be passed by reference; texts come back wide):
//
//   Connect(Params): Boolean         [ProgramCode, UserID, CompanyID,
//                                    CompanyDB, MainTable]; false refuses
//                                    this object for good (ServerSession.h)
//   PowerData                        the rights record (ServerSession.h)
//   SQLType                          0: the report SQL with LEFT JOIN
//   AS_GetProviderNames              the provider names (DataProviders.h)
//   AS_DataRequest(Provider, Data)   Data: SQL text or [text, params]
//   AS_GetRecords(Provider, Count [, var RecsOut, Options, CommandText,
//                 var Params, var OwnerData]): the data packet (DataPacket.h)
//   UpdatePrintCount(var Keys): Integer      [table, column, key condition]
//   RunFreeSQL(var SQL [, Params]): Integer  rows found or changed
//   RunDeleteSQL(Keys): Integer              [layout class, layout name]
//   InsertConTable, LoadTable, DeleteConTable, ChangeConName: text
//                                    (ConditionSchemes.h)
//   GetBlobField(Keys, var Result), RunUpdFlagSQL(Keys),
//   RunInsUpdSQL(Update, var Lines, Header, var SizeKB): Integer
//                                    (StoredLayouts.h)
//   GetMarkDocument(Key, var Result): Integer   (MarkDocuments.h)
//   GetWXData(var Request), GetWebserviceWXData(var Request, var Program)
//                                    (WorkflowData.h)
//   HostQuery(SQL [, Params, MaxRows])   the host's lookups: a client's query
//                                    (ServerSession.h QueryClient), its rows
//                                    each an array of the columns; Empty
//                                    when none. MaxRows < 0: every row
//   ExistConTable(Keys): Boolean     (ConditionSchemes.h)
//
// An object made in this process answers UserChallenge and UserProof as
// well, the sign-in appserverd runs before it makes one (UserProof.h): the
// user proved on it owns the in-process objects made from then on.
//
// A member a client calls with a wrong number of arguments raises EOleError
// "Invalid number of parameters"; a storage failure raises EOleError with
// the storage's message.
#include "peers/appserver/ConditionSchemes.h"
#include "peers/appserver/PacketStream.h"
#include "platform/automation/AutoObject.h"
#include "platform/data/AppServerClass.h"
#include "platform/data/UserProof.h"
#include "platform/data/Wire.h"

class TAppServer : public TAutoObject {
 public:
  // authenticatedUser: who proved the password (UserPasswords.h); the only
  // user Connect accepts. Empty: nobody, every Connect is refused.
  TAppServer(TServerSettings settings, AnsiString authenticatedUser);
  // True once Connect has signed a user in.
  bool SignedIn() const;
  // For a member whose result the server writes while it reads it (a data
  // request's packet): writes the result to out and answers true; the
  // by-reference arguments are set as Invoke sets them. Raises as Invoke
  // does. False for any other member, with nothing written. With sendAhead
  // a packet's rows go ahead through it.
  bool EncodeResult(const AnsiString& name, TInvokeKind kind, Args& args, TWireWriter& out,
                    const TRowsSender& sendAhead = {});

 protected:
  // Registers a member whose storage failures reach the caller as EOleError.
  void Member(const AnsiString& name, size_t minArgs, size_t maxArgs, MethodFunc func);

 private:
  TServerSession session_;
  TDataProviders providers_;
};

// Registers "Karvesto.Class1" for in-process creation; call once per
// process. The first form reads the server profile when it is first needed
// (ServerProfile.h); the second uses the settings given. An object created
// in-process belongs to the user last signed in (SignInInProcessServer, or
// UserProof on an in-process object) when it was made; before any sign-in,
// and after a refused one, to nobody.
void RegisterAppServer();
void RegisterAppServer(const TServerSettings& settings);

// The server library's registration, the first form of RegisterAppServer,
// for a program that loads libkrappserver.so by its name and looks the
// function up by its own.
extern "C" void RegisterAppServerClasses();

// Signs a user in for the in-process server objects made from now on, with
// the challenge and response the wire carries, run on an object made for
// it. False (and nobody signed in) for a wrong user or password, or when no
// server is registered; reason then holds SignInRefusedText or why the
// storage could not be read.
bool SignInInProcessServer(const TUserCredentials& credentials, AnsiString& reason);
