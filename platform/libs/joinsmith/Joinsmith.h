#pragma once
// The relation fixer "Joinsmith.dll" (libJoinsmith.so here), loaded by name
// at run time: it tries each related table whose fields a layout shows
// against the application server, joined to the report's base tables, and
// takes out of the extension every table whose join the server refuses, so
// that the extended statement still runs. The data set is connected to the
// server with a provider that runs the statement it is given.
class TComponent;
class TZRSQLBuilder;
class TClientDataSet;

extern "C" {
void GetSQLFixed(TComponent* layout, TZRSQLBuilder* builder, TClientDataSet* data);
}

// The type of the entry, for GetProcAddress.
using TGetSQLFixedProc = void (*)(TComponent* layout, TZRSQLBuilder* builder, TClientDataSet* data);
