/*
 * Sends finished PDF data to a CUPS queue or, when no destination is found, writes it to a file in
 * the print folder. PrintDocument picks the destination from a fresh printer list, and both ways
 * end by recording it in lastDestination_, which a failed job leaves unchanged.
 */
#include "platform/report/Printers.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdlib>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"

std::vector<AnsiString> TPrinter::Printers() const {
  std::vector<AnsiString> names;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  // Instances are saved option sets of a queue, so skipping them keeps a queue from appearing
  // again under the same name.
  for (int i = 0; i < count; ++i)
    if (!dests[i].instance) names.emplace_back(dests[i].name);
  cupsFreeDests(count, dests);
  return names;
}

AnsiString TPrinter::PrintFolder() {
  if (const char* folder = std::getenv("HARNOR_PRINT_FOLDER"); folder && *folder) return folder;
  if (const char* root = std::getenv("HARNOR_ROOT"); root && *root) return AnsiString(root) + "/print";
  // The default of the drive root (see Files.h).
  const char* home = std::getenv("HOME");
  return AnsiString(home ? home : "") + "/.harnor/drives/print";
}

// PrintFolder never returns an empty string, so back() is valid. The job number keeps two files
// written in the same second apart.
AnsiString TPrinter::NextFileName() const {
  AnsiString code = ProgramCode;
  if (code.empty()) code = program_invocation_short_name;
  const AnsiString stamp = FormatDateTime("yyyymmdd\"_\"hhnnss", Now());
  AnsiString folder = PrintFolder();
  if (folder.back() != '/' && folder.back() != '\\') folder += "/";
  return folder + code + "_" + stamp + "_" + std::to_string(jobNumber_) + ".pdf";
}

void TPrinter::PrintDocument(const AnsiString& pdf, int copies) {
  // Counted before anything can fail, so a failed job uses up its number too.
  ++jobNumber_;
  const std::vector<AnsiString> printers = Printers();
  AnsiString destination;
  // An index past the end, as when a printer has gone since it was chosen, is treated like -1 and
  // takes the default.
  if (PrinterIndex >= 0 && PrinterIndex < static_cast<int>(printers.size())) {
    destination = printers[PrinterIndex];
  } else if (!printers.empty()) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    if (cups_dest_t* chosen = cupsGetDest(nullptr, nullptr, count, dests)) destination = chosen->name;
    cupsFreeDests(count, dests);
    if (destination.empty()) destination = printers.front();
  }
  if (destination.empty()) {
    const AnsiString fileName = NextFileName();
    if (!ForceDirectories(PrintFolder()) || !WriteFileBytes(fileName, pdf))
      throw EPrinter("Cannot write the print file " + fileName);
    lastDestination_ = fileName;
    return;
  }
  const AnsiString temp = MakeTempFileName("print", ".pdf");
  if (temp.empty() || !WriteFileBytes(temp, pdf)) throw EPrinter("Cannot write the print job for " + destination);
  cups_option_t* options = nullptr;
  int optionCount = cupsAddOption("copies", std::to_string(std::max(1, copies)).c_str(), 0, &options);
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, destination.c_str(), MapPath(temp).c_str(),
                     Title.empty() ? "report" : WideToUtf8(AnsiToWide(Title)).c_str(), optionCount, options);
  cupsFreeOptions(optionCount, options);
  // cupsPrintFile2 has passed the file's content on by the time it returns, so the copy can go
  // whether or not the job was accepted.
  DeleteFile(temp);
  if (job == 0) throw EPrinter("Printer " + destination + " refused the job: " + cupsLastErrorString());
  lastDestination_ = destination;
}

TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}
