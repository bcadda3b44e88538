#pragma once
// Libraries loaded by name at run time, as the system loads the maker's
// libraries on Windows. A name "BxResD5.dll" is looked up as "BxResD5.dll",
// "BxResD5.so" and "libBxResD5.so" (without regard to case), first in the
// folder of libkrplatform.so, then in the folders given to AddLibraryFolder,
// then in the folders of HARNOR_LIBPATH (separated by ":"). A name with a
// folder is taken as a path. Failures answer null and raise nothing.
#include "platform/runtime/Strings.h"

struct ModuleHandle;
using HMODULE = ModuleHandle*;

HMODULE LoadLibrary(const AnsiString& name);
void* GetProcAddress(HMODULE module, const AnsiString& entry);
// False for a null handle or one the loader does not know.
bool FreeLibrary(HMODULE module);
void AddLibraryFolder(const AnsiString& folder);
