/*
 * Runs the shell's report, keys, export and design commands, each in a TShellSession of its own. A
 * command opens the session, sets options or clicks where needed, sends its request and leaves
 * through Finish, which turns the outcome into the exit code. Only a failed Open returns 1 without
 * Finish. Text from the command line is UTF-8 and is converted to the machine's code page for the
 * module, and back for output.
 */
#include "peers/shell/ReportCommands.h"

#include <set>

#include "peers/shell/PreviewPictures.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/DreamDesignerScript.h"
#include "platform/toolkit/Forms.h"

namespace {
// Order and duplicates are kept; no keys give an array without elements.
Variant KeyArray(const std::vector<std::string>& keys) {
  std::vector<Variant> items;
  for (const std::string& key : keys) items.emplace_back(ConvertCodePage(key, CP_UTF8, CP_ACP));
  return VarArrayOf(items);
}

// The files whose names begin with the prefix's file name, in its folder.
std::set<AnsiString> FilesOfPrefix(const AnsiString& prefix) {
  // A set gives RunExportCommand a quick lookup by name and lists the files in sorted order.
  const std::vector<AnsiString> found = FindFiles(ExtractFilePath(prefix), ExtractFileName(prefix) + "*");
  return {found.begin(), found.end()};
}

// The designer a form of the module has switched on.
TDreamDesigner* ActiveDesigner() {
  // Searches the forms on the screen, since the designer belongs to a form of the module that the
  // shell holds no pointer to.
  for (int f = 0; f < Screen->FormCount(); ++f) {
    TForm* form = Screen->Forms(f);
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* designer = As<TDreamDesigner>(form->Components(i)); designer && designer->Active()) return designer;
  }
  return nullptr;
}

// Closes the session even after a failure. A command that succeeded still gives 1 when Close
// reports that script answers were left over.
int Finish(TShellSession& session, bool done) {
  const bool allAnswersUsed = session.Close();
  return done && allAnswersUsed ? 0 : 1;
}
}  // namespace

int RunReportCommand(const TReportOptions& options, std::ostream& out, std::ostream& err) {
  TShellSession session(out, err);
  if (!session.Open(options)) return 1;
  // Settings are applied in the order given, and the first one refused ends the command before the
  // report is requested.
  for (const auto& [name, value] : options.Settings)
    if (!session.SetOption(name, value)) return Finish(session, false);
  return Finish(session, session.Command(5, VarArrayOf({Variant(!options.Print)})));
}

int RunKeysCommand(const TReportOptions& options, std::ostream& out, std::ostream& err) {
  TShellSession session(out, err);
  if (!session.Open(options)) return 1;
  return Finish(session, session.Command(6, VarArrayOf({Variant(!options.Print), KeyArray(options.Keys)})));
}

int RunExportCommand(const TReportOptions& options, std::ostream& out, std::ostream& err) {
  TShellSession session(out, err);
  if (!session.Open(options)) return 1;
  const AnsiString prefix = ConvertCodePage(options.Prefix, CP_UTF8, CP_ACP);
  // Must be taken before the command runs, because only names absent from this set count as
  // written.
  const std::set<AnsiString> before = FilesOfPrefix(prefix);
  std::vector<Variant> params{KeyArray(options.Keys), Variant(options.PictureType), Variant(prefix)};
  // The resolution is a trailing optional parameter: the array has three elements without it and
  // four with it.
  if (options.Dpi > 0) params.emplace_back(options.Dpi);
  const bool done = session.Command(11, VarArrayOf(params));
  int written = 0;
  for (const AnsiString& file : FilesOfPrefix(prefix))
    if (!before.count(file)) {
      out << "file written: " << ConvertCodePage(file, CP_ACP, CP_UTF8) << "\n";
      ++written;
    }
  if (done && written == 0) err << "harnor-shell: the export wrote no file\n";
  // Success needs both a true answer from the command and at least one new file.
  return Finish(session, done && written > 0);
}

int RunDesignCommand(const TReportOptions& options, std::ostream& out, std::ostream& err) {
  TShellSession session(out, err);
  if (!session.Open(options)) return 1;
  for (const auto& [name, value] : options.Settings)
    if (!session.SetOption(name, value)) return Finish(session, false);
  if (!session.Click("btnDesign")) return Finish(session, false);
  // The designer can be looked up only after the click, which is what opens the layout in design
  // mode.
  TDreamDesigner* designer = ActiveDesigner();
  if (!designer) {
    err << "harnor-shell: the option form opened no layout in design mode\n";
    return Finish(session, false);
  }
  const AnsiString pictures = NewPictureFolder("design");
  out << "design pictures in " << ConvertCodePage(pictures, CP_ACP, CP_UTF8) << "\n";
  try {
    // A designer the steps leave on is switched off, its changes offered, when the module frees the option form.
    RunDesignerScript(*designer, ConvertCodePage(options.Steps, CP_UTF8, CP_ACP), pictures);
  } catch (const std::exception& e) {
    // The exception ends here so that Finish still closes the session after a failed step.
    err << "harnor-shell: " << ConvertCodePage(e.what(), CP_ACP, CP_UTF8) << "\n";
    return Finish(session, false);
  }
  out << "design steps done\n";
  return Finish(session, true);
}
