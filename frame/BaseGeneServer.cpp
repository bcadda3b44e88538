// The option form's way to the application server: the connection set up
// from the client profile and opened in-process or over the socket, and the
// server-side program library a report can run.
#include "frame/BaseGeneF.h"
#include "frame/QXDownLoadNewFileU.h"
#include "library/CodeConverter.h"
#include "library/DravelloINI.h"
#include "library/LibStrs.h"
#include "platform/data/ObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {

// The server program library of a program: the Linux module suffix stands
// for ".DLL", as it does for the report module itself.
AnsiString ServerLibraryName(const AnsiString& programCode) { return programCode + "S.so"; }

// Brings the library up to the host's description of it (a newer copy is
// downloaded when the download is allowed); a library that is not there
// afterwards cannot be run, whatever the download answered.
bool RefreshServerLibrary(TfrmBaseGene* form, const AnsiString& libraryPath) {
  AnsiString description;
  if (form && form->HostApp.AsDispatch()) {
    try {
      Variant names = VarArrayOf({Variant(LowerCase(ExtractFileName(libraryPath)))});
      description = form->HostApp.Call("GetFileList", {names}).AsString();
    } catch (const Exception& e) {
      form->LogErrorText(e.Message);
    }
  }
  AnsiString error;
  return DownLoadNewFile(description, libraryPath, error, true) && FileExists(libraryPath);
}

// GetSvrController answers a controller the caller frees. Its virtual
// destructor takes the first two places of the controller's table of
// virtual operations, so GetErrorText sits at place 2 and Execute at 3.
using TGetSvrController = TfrmBaseGene::TServerController* (*)();

// The parameters of Execute: seven for kind "B", twelve for any other kind; Arg4 is never passed.
Variant ServerProgramParams(const TfrmBaseGene& form, const AnsiString& command, const AnsiString& arg1,
                            const AnsiString& arg2, const AnsiString& arg3, const AnsiString& kind,
                            const AnsiString& arg5, const Variant& data, int32_t number, const AnsiString& arg6) {
  AnsiString upperKind = UpperCase(kind);
  if (upperKind == "B")
    return VarArrayOf(
        {Variant(command), Variant(arg2), Variant(arg3), data, Variant(arg5), Variant(arg6), Variant(form.ProductID)});
  return VarArrayOf({Variant(command), Variant(arg1), Variant(arg2), Variant(arg3), Variant(arg5), data,
                     Variant(number), Variant(upperKind), Variant(arg6), Variant(form.ProductID),
                     Variant(int32_t{form.ConditionNamesBuilt ? 1 : 0}), Variant(form.QxConverter->UICodePage)});
}

}  // namespace

bool TfrmBaseGene::SetupServerConnection(TSocketConnection* connection, TSimpleObjectBroker*) {
  try {
    connection->Close();
    AnsiString error;
    {
      TDravelloIniC profile;
      const Variant& servers = profile.ServerList;
      // A message issued earlier in this initialisation fails the set-up and is shown again.
      if (!CodesLog.empty()) {
        error = CodesLog;
      } else if (servers.IsArray() && servers.DimCount() == 2) {
        connection->Address = servers.At(0, 0).AsString();
        connection->SetObjectBroker(nullptr);
        connection->Port = servers.At(1, 0).AsInteger();
      }
    }
    if (!error.empty()) ShowMessageCode(error);
    return error.empty();
  } catch (const Exception& e) {
    LogErrorText(e.Message);
    return false;
  }
}

bool TfrmBaseGene::ConnectAppServer() {
  try {
    AppServer = Variant();
    if (MainMidas->Connected()) MainMidas->Close();
    LocalServer = IsLocalAddress(MainMidas->Address);
    if (LocalServer) {
      AppServer = MainMidas->CreateInProcessServer();
    } else {
      MainMidas->Open();
      if (MainMidas->Connected()) AppServer = MainMidas->AppServer();
    }
    return AppServer.AsDispatch() != nullptr;
  } catch (const Exception& e) {
    LogErrorText(e.Message);
    return false;
  }
}

bool TfrmBaseGene::LocateServerLibrary(const AnsiString& programCode, TStrings* folders, AnsiString& libraryPath,
                                       TfrmBaseGene* form) {
  AnsiString fallback;
  for (int i = 0; i < folders->Count(); ++i) {
    const AnsiString folder = folders->Strings(i);
    libraryPath = folder + ServerLibraryName(programCode);
    if (FileExists(libraryPath) && RefreshServerLibrary(form, libraryPath)) return true;
    if (fallback.empty() && Pos("S_PKG", UpperCase(folder)) > 0) fallback = folder;
  }
  if (folders->Count() == 0) return false;
  if (fallback.empty()) fallback = folders->Strings(0);
  libraryPath = fallback + ServerLibraryName(programCode);
  return RefreshServerLibrary(form, libraryPath);
}

bool TfrmBaseGene::ExecuteServerProgram(const AnsiString& command, const AnsiString& programCode,
                                        const AnsiString& arg1, const AnsiString& arg2, const AnsiString& arg3,
                                        const AnsiString&, const AnsiString& kind, const AnsiString& arg5,
                                        const Variant& data, int32_t number, const AnsiString& arg6) {
  Application->ProcessMessages();
  TStringList folders;
  TDravelloIniS().GetDLLPath(&folders);
  AnsiString libraryPath;
  if (!LocateServerLibrary(programCode, &folders, libraryPath, this)) return false;
  HMODULE library = LoadLibrary(libraryPath);
  if (!library) return false;
  auto getController = reinterpret_cast<TGetSvrController>(GetProcAddress(library, "GetSvrController"));
  TServerController* controller = getController ? getController() : nullptr;
  bool result = false;
  if (controller) {
    // Whatever Execute did, the controller's error text is logged and the controller freed.
    auto finish = [&] {
      WideString text;
      controller->GetErrorText(text);
      LogErrorText(WideToAnsi(text));
      delete controller;
    };
    try {
      controller->Execute(ServerProgramParams(*this, command, arg1, arg2, arg3, kind, arg5, data, number, arg6));
      result = true;
    } catch (const Exception& e) {
      LogErrorText(e.Message);
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }
  // Released every time: only one old Windows release needed such a library kept loaded.
  FreeLibrary(library);
  Application->ProcessMessages();
  return result;
}
