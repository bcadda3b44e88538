#pragma once
// The printer stand-in. The printer list is what CUPS offers; a job goes to
// the chosen CUPS printer (the CUPS default one while none is chosen). With
// no CUPS printer at all, each job becomes one PDF file in the print folder:
// HARNOR_PRINT_FOLDER, else "<HARNOR_ROOT>/print", named after the program
// code, the date, the time and the job number.
#include <cstdint>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"

class EPrinter : public Exception {
  using Exception::Exception;
};

class TPrinter {
 public:
  // The names of the CUPS printers, read afresh.
  std::vector<AnsiString> Printers() const;
  // -1: the default printer.
  int32_t PrinterIndex = -1;
  AnsiString Title;
  // The first part of a print-folder file name; the program's name until set.
  AnsiString ProgramCode;

  // Prints a PDF document; raises EPrinter when it cannot be printed or written.
  void PrintDocument(const AnsiString& pdf, int copies = 1);
  // Where the last job went: the CUPS printer's name or the file written.
  const AnsiString& LastDestination() const { return lastDestination_; }
  static AnsiString PrintFolder();

 private:
  AnsiString NextFileName() const;

  int jobNumber_ = 0;
  AnsiString lastDestination_;
};

TPrinter& Printer();
