#pragma once
// The PostgreSQL storage: one database, the system tables in schema krsys
// and one schema per company database.
#include <memory>

#include "peers/appserver/StatementLimits.h"
#include "peers/appserver/Storage.h"

// connection is a libpq connection string; raises EStorageError when the
// server cannot be reached. A statement that runs past the limits' time
// (statement_timeout) or is cancelled stops with EStorageError.
std::unique_ptr<TStorage> OpenPgStorage(const AnsiString& connection, TStatementLimits limits = {});
