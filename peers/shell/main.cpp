// harnor-shell: the suite's client shell. It loads a plug-in module by its
// file name and drives it through the module's controller.
#include <cstring>
#include <iostream>
#include <string>

#include "peers/shell/InProcessServer.h"
#include "peers/shell/ProbeCommand.h"
#include "peers/shell/ReportCommands.h"
#include "peers/shell/ShellDocumentSession.h"
#include "peers/shell/SignInCommand.h"
#include "platform/office/OfficeServers.h"
#include "platform/runtime/StrUtils.h"

namespace {
// One text for two uses: a wrong command line writes it to stderr and exits with 1, --help writes
// it to stdout and exits with 0.
const char* const UsageText =
    "usage: harnor-shell probe --module FILE [--user ID] [--company ID] [--db NAME]\n"
    "       harnor-shell open --module FILE [--user ID] [--company ID] [--db NAME]\n"
    "                         [--window HANDLE] [--answers A,B,...] [--display]\n"
    "       harnor-shell run --module FILE [sign-in flags] [--answers A,B,...]\n"
    "                        [--set NAME=VALUE ...] [--print] [--display]\n"
    "       harnor-shell keys --module FILE [sign-in flags] [--answers A,B,...] [--print] KEY...\n"
    "       harnor-shell export --module FILE [sign-in flags] [--answers A,B,...]\n"
    "                           --type bmp|jpg|gif|pdf --prefix NAME [--dpi N] KEY...\n"
    "       harnor-shell design --module FILE [sign-in flags] [--answers A,B,...]\n"
    "                           [--set NAME=VALUE ...] --steps STEP;STEP;...\n"
    "       harnor-shell --help\n"
    "\n"
    "probe   signs in through the module's controller and reports every answer.\n"
    "open    signs in with the suite's services and shows the option form.\n"
    "run     signs in, sets option controls by component name (--set, as the host's\n"
    "        condition values do), then previews the report, or prints it with --print.\n"
    "keys    signs in and previews (or prints) the documents the keys name: the\n"
    "        document type first, then the further keys the report reads.\n"
    "export  signs in and writes every page of the documents the keys name to files\n"
    "        named by the prefix and the page number (DPI 96 unless --dpi).\n"
    "design  signs in, sets option controls (--set), presses Design and runs the\n"
    "        designer's steps on the layout it opens, drawing the design surface to\n"
    "        a PNG after each: select:NAME, add:NAME, move:DX,DY, size:DW,DH, grid,\n"
    "        front, back, delete, align:H,V, scale:PERCENT, set:PROPERTY=VALUE,\n"
    "        drag:LIST#ITEM,BAND,X,Y (the field list is \"fields\", the fields the\n"
    "        report can add \"lvExtending\"), menu:ITEM, key:Ctrl+F12, key:Delete,\n"
    "        save, load, stop. Switching the designer off (key:Ctrl+F12, stop) ends\n"
    "        the session and offers to save the layout (answer with --answers); a\n"
    "        designer the steps leave on is switched off when the module is freed.\n"
    "Sign-in flags: --user ID, --company ID, --db NAME; they default to the [Sign-in]\n"
    "section of the shell's settings file.\n"
    "Scripted answers (--answers, one per dialog or modal form, in order): a button\n"
    "Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll or Help;\n"
    "default (the dialog's default answer); close (closes a modal form);\n"
    "click:NAME (clicks the control NAME of a modal form); type:NAME=TEXT (types\n"
    "TEXT into the control NAME of a modal form and presses Enter: on a form\n"
    "without a default button, such as the option form, the form takes the next\n"
    "answer too, so 'type:edtTA001=5101,click:btnOk' prints). Answers left\n"
    "unused are reported and fail the command.\n"
    "Windows: open, run and keys show the modal forms, dialogs and the preview as\n"
    "windows on the X display ($DISPLAY) for a user to work in when one can be\n"
    "opened and no answers are scripted; --display insists on the display (and\n"
    "fails without one). Otherwise, and for export and design, nothing needs a\n"
    "display.\n"
    "Every command exits 0 when it did what was asked, else 1 with the reason.\n";

// The result is main's exit code, so main can end a wrong command line with "return Usage()".
int Usage() {
  std::cerr << UsageText;
  return 1;
}

// The flags both commands take; false for an unknown one.
template <class Options>
bool TakeSignInFlag(const std::string& flag, const std::string& value, Options& options) {
  // Being a template, this takes option types without a common base, as long as they have these
  // four fields. A repeated flag overwrites the earlier value, and an unknown one leaves options
  // unchanged.
  if (flag == "--module")
    options.Module = value;
  else if (flag == "--user")
    options.User = value;
  else if (flag == "--company")
    options.Company = value;
  else if (flag == "--db")
    options.CompanyDB = value;
  else
    return false;
  return true;
}

// The flags of run, keys, export and design; the words that are no flag are keys.
bool TakeReportFlags(const std::string& command, int argc, char** argv, TReportOptions& options) {
  // Tells an export with --type bmp from one without --type, as PictureType is 0 in both cases.
  bool typeGiven = false;
  // argv[0] is the program and argv[1] the command, so the flags begin at 2.
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    // Flags that take no value are handled before the next word is read as one. For export and
    // design --print is passed over here and refused further down.
    if (flag == "--print" && command != "export" && command != "design") {
      options.Print = true;
      continue;
    }
    // Export and design refuse --display as well, so the Never that main sets for them stands.
    if (flag == "--display" && command != "export" && command != "design") {
      options.Display = TSessionOptions::TDisplayUse::Always;
      continue;
    }
    // Two leading dashes make a flag, so -5 is a key. Keys stay in the order given, which matters
    // because the document type comes first.
    if (flag.rfind("--", 0) != 0) {
      if (command == "run" || command == "design") return false;
      options.Keys.push_back(flag);
      continue;
    }
    // From here on a flag needs a value, and the next word is taken as it is, even with leading
    // dashes: "--prefix --a" gives the prefix "--a".
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (flag == "--answers") {
      options.Answers = value;
    } else if (flag == "--set" && (command == "run" || command == "design")) {
      // The first equals sign splits name from value, so edtTA001=a=b sets the value a=b. An empty
      // value is accepted, an empty name is not.
      const size_t equal = value.find('=');
      if (equal == std::string::npos || equal == 0) return false;
      options.Settings.emplace_back(value.substr(0, equal), value.substr(equal + 1));
    } else if (flag == "--steps" && command == "design") {
      options.Steps = value;
    } else if (flag == "--type" && command == "export") {
      // The position in types is the PictureType number, and upper or lower case does not matter:
      // PDF gives 3.
      static const char* const types[] = {"bmp", "jpg", "gif", "pdf"};
      typeGiven = false;
      for (int32_t t = 0; t < 4; ++t)
        if (SameText(value, types[t])) {
          options.PictureType = t;
          typeGiven = true;
        }
      if (!typeGiven) return false;
    } else if (flag == "--prefix" && command == "export") {
      options.Prefix = value;
    } else if (flag == "--dpi" && command == "export") {
      int32_t dpi = 0;
      // Zero is refused because a Dpi of 0 stands for the default; text that is no whole number is
      // refused too.
      if (!TryStrToInt(value, dpi) || dpi <= 0) return false;
      options.Dpi = dpi;
    } else if (!TakeSignInFlag(flag, value, options)) {
      return false;
    }
  }
  // These checks wait until all words are read, since flags may come in any order. Export needs a
  // type, a prefix and a key, design needs steps, keys needs a key, and run needs nothing beyond
  // the module.
  if (options.Module.empty()) return false;
  if (command == "export") return typeGiven && !options.Prefix.empty() && !options.Keys.empty();
  if (command == "design") return !options.Steps.empty();
  return command != "keys" || !options.Keys.empty();
}
}  // namespace

int main(int argc, char** argv) {
  // Without the library the server is reached over TCP only; an in-process
  // sign-in then says why.
  AnsiString why;
  RegisterInProcessServer(why);
  // The function is handed over, not a session: none exists yet, and the session current when the
  // document server asks is the one that answers.
  RegisterOfficeServers(CurrentDocumentSession);
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "probe") {
    TProbeOptions options;
    // Probe takes flags and values in pairs, hence the step of two; a last flag without its value
    // is a misuse.
    for (int i = 2; i < argc; i += 2) {
      if (i + 1 >= argc || !TakeSignInFlag(argv[i], argv[i + 1], options)) return Usage();
    }
    if (options.Module.empty()) return Usage();
    return RunProbe(options, std::cout, std::cerr);
  }
  if (command == "open") {
    TSessionOptions options;
    for (int i = 2; i < argc; i += 2) {
      if (std::string(argv[i]) == "--display") {
        options.Display = TSessionOptions::TDisplayUse::Always;
        // This flag has no value, so one is taken off before the loop adds two: with --display at
        // 2, i becomes 1 and then 3, the next word.
        --i;
        continue;
      }
      if (i + 1 >= argc) return Usage();
      const std::string flag = argv[i];
      const std::string value = argv[i + 1];
      if (flag == "--window") {
        int64_t handle = 0;
        if (!TryStrToInt64(value, handle) || handle < 0) return Usage();
        options.HostWindow = handle;
      } else if (flag == "--answers") {
        options.Answers = value;
      } else if (!TakeSignInFlag(flag, value, options)) {
        return Usage();
      }
    }
    if (options.Module.empty()) return Usage();
    return RunSignIn(options, std::cout, std::cerr);
  }
  if (command == "--help" || command == "help") {
    std::cout << UsageText;
    return 0;
  }
  if (command == "run" || command == "keys" || command == "export" || command == "design") {
    TReportOptions options;
    // Exported pages are files and a design session is its steps; nothing of either is for a screen.
    if (command == "export" || command == "design") options.Display = TSessionOptions::TDisplayUse::Never;
    // Past this point the options are complete: the commands can count on a module name and, for
    // keys and export, on at least one key.
    if (!TakeReportFlags(command, argc, argv, options)) return Usage();
    if (command == "run") return RunReportCommand(options, std::cout, std::cerr);
    if (command == "keys") return RunKeysCommand(options, std::cout, std::cerr);
    if (command == "design") return RunDesignCommand(options, std::cout, std::cerr);
    return RunExportCommand(options, std::cout, std::cerr);
  }
  // Reached when the command word is none of those above.
  return Usage();
}
