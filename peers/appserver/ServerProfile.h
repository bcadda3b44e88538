#pragma once
// The server side's settings, from the server profile DravelloS.ini in the
// server folder that the registry names (value ServerPath of the key
// Software\QXR\Dravello under HKEY_LOCAL_MACHINE), section [Application Server]:
//
//   Storage=SQLite            SQLite (the default) or PostgreSQL
//   DataFolder=<folder>       the SQLite files; default the folder Data
//                             in the server folder
//   PgConnection=<text>       a libpq connection string, for PostgreSQL; a
//                             password belongs in a passfile it names, not here
//   Address=127.0.0.1         where appserverd listens; loopback by default
//   Port=211                  the client profile's default port; 0 asks
//                             the system for a free port, which appserverd
//                             prints on its standard output
//   SecretFile=<file>         the shared secret; default
//                             <ServerPath>AppServer.secret
//   MaxRequestKB=16384        the largest request appserverd reads
//   MaxConnections=64         clients served at once
//   ReservedConnections=8     slots (at most half of them) that connections
//                             which have not signed in yet never take; when
//                             they hold all the others, a newcomer replaces
//                             the oldest of them
//   MaxAnswerMB=4096          the most memory the rows of one answer take;
//                             its message is at most 4 GB as well
//   MessageSeconds=30         how long one message may take to arrive
//   SignInSeconds=60          how long a connection may take to sign in
//   IdleMinutes=30            how long a signed-in connection may be silent
//   StatementSeconds=600      how long one statement may run; the largest
//                             report run takes well under a minute
//
// The secret file holds the secret on its first line (at least 16
// characters). On the client side it lies in the client folder:
// <ClientPath>AppServer.secret. Neither side ever logs it.
#include <cstdint>
#include <memory>

#include "peers/appserver/StatementLimits.h"
#include "peers/appserver/Storage.h"

enum class TStorageKind { Sqlite, Postgres };

struct TServerSettings {
  TStorageKind Storage = TStorageKind::Sqlite;
  AnsiString DataFolder;
  AnsiString PgConnection;
  AnsiString Address = "127.0.0.1";
  int Port = 211;
  AnsiString SecretFile;
  int64_t MaxRequestBytes = 16 * 1024 * 1024;
  int MaxConnections = 64;
  int ReservedConnections = 8;
  int MessageMs = 30000;
  int SignInMs = 60000;
  int IdleMs = 30 * 60000;
  // Per storage connection; appserverd gives each of its connections a cancel of its own.
  TStatementLimits Statements;
};

// Raise Exception when the profile names an unknown storage.
TServerSettings LoadServerSettings();                                // the registry's server profile
TServerSettings LoadServerSettingsFile(const AnsiString& fileName);  // a profile file named directly

// create: for setting a storage up (the demo generator).
std::unique_ptr<TStorage> OpenServerStorage(const TServerSettings& settings, bool create = false);

// The secret on the file's first line, trimmed. Raises Exception when the
// file is missing or the secret shorter than 16 characters; the message never
// holds the secret.
AnsiString ReadSecretFile(const AnsiString& fileName);
// <ClientPath>AppServer.secret, or empty when the registry names no client folder.
AnsiString ClientSecretFileName();
