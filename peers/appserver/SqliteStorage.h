#pragma once
// The SQLite storage: in one folder, system.db (opened as "main") and one
// <CompanyDB>.db per company database, attached under its name.
#include <memory>

#include "peers/appserver/StatementLimits.h"
#include "peers/appserver/Storage.h"

// create makes the folder and system.db when missing; otherwise a missing
// system.db raises EStorageError. A statement that runs past the limits'
// time or is cancelled stops with EStorageError.
std::unique_ptr<TStorage> OpenSqliteStorage(const AnsiString& folder, bool create, TStatementLimits limits = {});
