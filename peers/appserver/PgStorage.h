#pragma once
// The PostgreSQL storage: one database, the system tables in schema krsys
// and one schema per company database.
#include <memory>

#include "peers/appserver/Storage.h"

// connection is a libpq connection string; raises EStorageError when the
// server cannot be reached.
std::unique_ptr<TStorage> OpenPgStorage(const AnsiString& connection);
