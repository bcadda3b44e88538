#pragma once
// The printer set-up dialog: a modal form (frmPrinterSetup) with the printer
// list in cboPrinter ("PDF" for the print folder first, then the CUPS
// printers) and the buttons btnOK and btnCancel. It is shown through the UI
// driver like every modal step.
//
// printerIndex comes in as the current choice (-1 the default) and goes out
// as the one picked when the dialog answers OK; the answer is then true.
bool ExecutePrinterSetup(int& printerIndex);
