#pragma once
// What the work-order layouts share: opening their data, the order's key
// condition, the group-header steps after the voucher layout's, the row of
// an order without material lines, and the date formats of their fields.
#include <cstdint>

#include "frame/Edition.h"
#include "reportframework/ZRFormatF.h"

// The maker's document server, which hands out the pictures of shipping
// marks; the layouts with remarks hold one for as long as they live.
inline constexpr const char* DocServerClass = "FenloC.FENLOClass1";

class TClientDataSet;
class TControl;
class TDataSet;
class TQRDBText;
class TQRImage;
class TQRLabel;
class TQRMemo;

// The work-order layouts' data: the statement goes to the provider as its
// request; 1 with rows, 0 without (the data set closed again); a data error is
// raised to the option form, which shows the server's reason.
int32_t OpenWorkOrderData(TClientDataSet* data, const Variant& sql);
// The condition selecting the work order of the current record in MOCTA.
AnsiString WorkOrderCondition(TClientDataSet* data);
// The work-order layouts' group header after the voucher layout's: the print
// count on the order's first page, the packaging fields by sys024 and the
// send-out receiver.
void PrintWorkOrderHeader(TfrmZRFormat* layout, TControl* const (&packaging)[4]);
#if KROP_EDITION != 7
// The barcode of the order's type and number into image, on its first page.
void PrintWorkOrderBarcode(TfrmZRFormat* layout, TQRImage* image);
#endif
// A detail row without a material line does not print; its room goes to the footer.
void SkipEmptyMaterialRow(TfrmZRFormat* layout, bool& printBand);

// The date text in the run's date style (empty for no date), and its
// weekday tag, converted for display, into weekday.
void PrintWorkOrderDate(TfrmZRBaseFmt* layout, TQRLabel* weekday, AnsiString& value);
void PrintWorkOrderDate(TfrmZRBaseFmt* layout, AnsiString& value);
// The text of the current record's field; empty for a field the data lacks.
AnsiString WorkOrderField(TDataSet* data, const char* name);

// The outsourced order's amount (field TOTALC) into value: planned quantity
// in the processing unit times unit price, in the text's own mask; with
// words, in capital words. Without a currency row the statement's TOTALC
// stands. A text whose field the price right took away prints empty.
void PrintOutsourcedAmount(TfrmZRBaseFmt* layout, TDataSet* data, const TQRDBText* text, AnsiString& value);
void PrintOutsourcedAmountWords(TfrmZRBaseFmt* layout, TDataSet* data, const TQRDBText* text, AnsiString& value);

// One shipping mark: its picture and its text lie on the same place.
struct TShippingMark {
  TQRImage* Picture;
  TQRMemo* Text;
};
// The front mark (TC056) and the side mark (TC057) of data's current record:
// the document server's picture when it has one, else the mark's text, one
// line per CR LF piece. A picture named outside the run's private temporary
// folder, where the document server hands its files out, is refused and the
// mark prints its text.
void PrintShippingMarks(TfrmZRBaseFmt* layout, Variant& docServer, TDataSet* data, const TShippingMark& front,
                        const TShippingMark& side);
