#pragma once
// The shell's report commands: "run" (the option form's conditions set by
// control name, then preview or print, command 5), "keys" (a run for the
// documents the host names, command 6), "export" (every page of those
// documents to picture or PDF files, command 11) and "design" (the option
// form's Design button, then the designer's steps on the layout it opens).
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "peers/shell/ShellSession.h"

struct TReportOptions : TSessionOptions {
  // Control name and value, in the order given.
  std::vector<std::pair<std::string, std::string>> Settings;
  bool Print = false;
  std::vector<std::string> Keys;
  // 0 BMP, 1 JPG, 2 GIF, 3 PDF.
  int32_t PictureType = 0;
  std::string Prefix;
  // Zero: the module's default DPI.
  int32_t Dpi = 0;
  // The designer's steps, separated by ";" (DreamDesignerScript.h).
  std::string Steps;
};

// Each answers 0 when the run was done, else 1 with the reason written to err.
int RunReportCommand(const TReportOptions& options, std::ostream& out, std::ostream& err);
int RunKeysCommand(const TReportOptions& options, std::ostream& out, std::ostream& err);
int RunExportCommand(const TReportOptions& options, std::ostream& out, std::ostream& err);
int RunDesignCommand(const TReportOptions& options, std::ostream& out, std::ostream& err);
