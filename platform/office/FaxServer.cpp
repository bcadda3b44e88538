/*
 * Lists the fax gateways of the client profile and spools faxes to them as job folders. TFaxServer
 * keeps the list it read when created or last refreshed; its SendFax returns a new TFaxJob, which
 * reads the profile again when it connects. A job must be connected before files are added or
 * sent. A successful send clears its files but keeps the connection, so another fax can follow.
 */
#include "platform/office/FaxServer.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {

struct TFaxServerEntry {
  AnsiString Name;
  AnsiString Info;
  AnsiString Spool;
};

// The list keeps the order in which the profile's names are read, which sets the indexes of
// GetFaxServerInfo. Without a client path it is empty.
std::vector<TFaxServerEntry> ReadServers() {
  std::vector<TFaxServerEntry> servers;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  AnsiString clientPath;
  if (registry.OpenKeyReadOnly("Software\\QXR\\Dravello")) clientPath = registry.ReadString("ClientPath");
  if (clientPath.empty()) return servers;
  TIniFile profile(IncludeTrailingPathDelimiter(clientPath) + "DravelloC.ini");
  std::unique_ptr<TStringList> names(New<TStringList>());
  profile.ReadSection("Fax Servers", names.get());
  for (int i = 0; i < names->Count(); ++i) {
    AnsiString value = profile.ReadString("Fax Servers", names->Strings(i), "");
    // The first bar splits the value: "line one | D:\fax" gives the Info "line one" and the Spool
    // "D:\fax". An entry without a bar is left out and takes no index.
    size_t bar = value.find('|');
    if (bar == AnsiString::npos) continue;
    servers.push_back({names->Strings(i), Trim(value.substr(0, bar)), Trim(value.substr(bar + 1))});
  }
  return servers;
}

// A value of the job description: one line, whatever the caller gave.
AnsiString OneLine(const AnsiString& text) {
  AnsiString out;
  // A line break inside a value would otherwise start a line of its own in job.txt and read as
  // another key.
  for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

class TFaxJob : public TAutoObject {
 public:
  TFaxJob() {
    Method("ConnectFaxServer", 1, [this](Args& a) { return Variant(Connect(a[0].Deref().AsString())); });
    Method("AddFaxFile", 1, [this](Args& a) {
      if (spool_.empty()) throw EOleError("The fax job is not connected");
      files_.push_back(a[0].Deref().AsString());
      return Variant();
    });
    Method("SendFax", [this](Args& a) {
      CheckArgCount(a, 2, 4);
      Spool(a[0].Deref().AsString(), a[1].Deref().AsString(), a.size() > 2 ? a[2].Deref().AsString() : "");
      return Variant(true);
    });
    // Connection and files are dropped together; AddFaxFile and SendFax raise until the next
    // successful connect.
    Method("DisconnectFaxServer", 0, [this](Args&) {
      spool_.clear();
      files_.clear();
      return Variant();
    });
  }

 private:
  bool Connect(const AnsiString& serverText) {
    AnsiString wanted = Trim(serverText);
    for (const TFaxServerEntry& server : ReadServers()) {
      // An empty text takes the first server. Otherwise the text must equal the Info exactly or
      // match the Name by SameText.
      if (!wanted.empty() && wanted != server.Info && !SameText(wanted, server.Name)) continue;
      // The first match decides: if its spool folder cannot be made, later entries are not tried
      // and spool_ keeps its former value.
      if (!ForceDirectories(server.Spool)) return false;
      spool_ = IncludeTrailingPathDelimiter(server.Spool);
      return true;
    }
    return false;
  }

  void Spool(const AnsiString& number, const AnsiString& receiver, const AnsiString& user) {
    if (spool_.empty()) throw EOleError("The fax job is not connected");
    if (files_.empty()) throw EOleError("The fax has no pages");
    // The job is built in the spool folder itself, under a name with a leading dot, so the final
    // rename stays within one file system and shows the folder in one step.
    std::string pattern = MapPath(spool_) + ".job-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw EOleError("Cannot make a job in " + spool_);
    AnsiString folder = pattern + "/";
    AnsiString description = "Number=" + OneLine(number) + "\r\nReceiver=" + OneLine(receiver) +
                             "\r\nUser=" + OneLine(user) + "\r\nPages=" + IntToStr(files_.size()) + "\r\n";
    bool written = true;
    for (size_t i = 0; i < files_.size() && written; ++i) {
      // The page number in front keeps files of the same name from different folders apart: two
      // files "a.tif" become "1-a.tif" and "2-a.tif".
      AnsiString name = IntToStr(i + 1) + "-" + ExtractFileName(files_[i]);
      written = CopyFile(files_[i], folder + name, true);
      description += "Page" + IntToStr(i + 1) + "=" + name + "\r\n";
    }
    // The description is written after the pages, and not at all when a copy failed.
    written = written && WriteFileBytes(folder + "job.txt", description);
    // The gateway sees a job only once it is whole.
    std::string finished = pattern;
    // Drops the dot from the last path part, as in "/spool/.job-a1B2c3" to "/spool/job-a1B2c3".
    // Searching from the end leaves a parent folder with a similar name alone.
    finished.replace(finished.rfind("/.job-"), 6, "/job-");
    if (!written || ::rename(pattern.c_str(), finished.c_str()) != 0) {
      // rmdir removes only an empty folder, so the files go first. files_ is kept when this
      // raises, so the caller can send again.
      for (const AnsiString& name : FindFiles(folder, "*")) DeleteFile(folder + name);
      ::rmdir(pattern.c_str());
      throw EOleError("Cannot spool the fax in " + spool_);
    }
    files_.clear();
  }

  AnsiString spool_;
  std::vector<AnsiString> files_;
};

class TFaxServer : public TAutoObject {
 public:
  TFaxServer() : servers_(ReadServers()) {
    Method("RefreshFaxServerInfo", 0, [this](Args&) {
      // Replaces the whole list, so an index taken before the refresh may name another server
      // afterwards.
      servers_ = ReadServers();
      return Variant();
    });
    Property("FaxServerCount", [this] { return Variant(static_cast<int32_t>(servers_.size())); });
    Method("GetFaxServerInfo", 3, [this](Args& a) {
      int index = a[0].Deref().AsInteger();
      // Indexes run from 0 to FaxServerCount - 1.
      if (index < 0 || index >= static_cast<int>(servers_.size())) throw EOleError("No fax server " + IntToStr(index));
      a[1].Deref() = Variant(servers_[index].Name);
      a[2].Deref() = Variant(servers_[index].Info);
      return Variant(true);
    });
    Method("SendFax", 0, [](Args&) { return Variant(static_cast<IDispatch*>(new TFaxJob)); });
  }

 private:
  std::vector<TFaxServerEntry> servers_;
};

}  // namespace

void RegisterFaxServer() {
  RegisterAutomationClass("QXRFAX.APP", [] { return static_cast<IDispatch*>(new TFaxServer); });
}
