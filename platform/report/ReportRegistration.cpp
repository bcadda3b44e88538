/*
 * Makes the report engine's enums, event types and classes known by name, so a form resource or
 * the designer can find them and set their properties. Each helper covers one area, and
 * RegisterReportClasses calls them in turn, followed by the registration functions of neighbouring
 * modules. A constant at the end of the file makes that call while the program's static objects
 * are being set up, so no other code has to start it. In the property chains one pointer binds a
 * member directly, while a getter and setter pair routes assignments by name through the setter.
 */
#include "platform/report/ReportRegistration.h"

#include "platform/data/DataSet.h"
#include "platform/report/PrinterSetupDialog.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRPageSettings.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QXQRBarcode.h"
#include "platform/report/QXQRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

namespace {

void RegisterTypes() {
  // The strings carry no numbers, so each name belongs to an enumerator by its position in the
  // list. A new enumerator needs its name at the same place; a name left out in the middle would
  // shift the ones after it.
  RegisterEnumType<TQRBandType>("TQRBandType",
                                {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary", "rbGroupHeader",
                                 "rbGroupFooter", "rbSubDetail", "rbColumnHeader", "rbOverlay", "rbChild"});
  // This list follows the declaration in QuickRep.h: qrNormalPage is 0, qrFullPage 1 and
  // qrHalfPage 2.
  RegisterEnumType<TQRPageStyle>("TQRPageStyle", {"qrNormalPage", "qrFullPage", "qrHalfPage"});
  RegisterEnumType<TQRPaperSize>("TQRPaperSize", {"A4", "A5", "B5", "Letter", "Legal", "A3", "Custom"});
  RegisterEnumType<TQRPrinterOrientation>("TQRPrinterOrientation", {"poPortrait", "poLandscape"});
  RegisterEnumType<TQRUnit>("TQRUnit", {"MM", "Inches", "Pixels", "Characters", "Native"});
  RegisterEnumType<TQRSysDataType>("TQRSysDataType", {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber",
                                                      "qrsReportTitle", "qrsDetailNo", "qrsDetailCount"});
  RegisterEnumType<TQRShapeType>(
      "TQRShapeType", {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine", "qrsTopAndBottom", "qrsRightAndLeft"});
  // The event types declared in QuickRep.h are aliases of TEvent instances, and an alias leaves no
  // name of its own at run time. That is why the name is passed again as text; it has to be
  // spelled exactly like the alias.
  RegisterMethodType<TQRLabelOnPrintEvent>("TQRLabelOnPrintEvent");
  RegisterMethodType<TQRBandBeforePrintEvent>("TQRBandBeforePrintEvent");
  RegisterMethodType<TQRBandAfterPrintEvent>("TQRBandAfterPrintEvent");
  RegisterMethodType<TQRReportBeforePrintEvent>("TQRReportBeforePrintEvent");
  RegisterMethodType<TQRNotifyOperationEvent>("TQRNotifyOperationEvent");
  RegisterMethodType<TQRPageAvailableEvent>("TQRPageAvailableEvent");
}

void RegisterSettings() {
  // OfType applies to the property just before it, here Color, and names its type explicitly.
  Publish<TQRFrame>()
      .Property("DrawTop", &TQRFrame::DrawTop, false)
      .Property("DrawBottom", &TQRFrame::DrawBottom, false)
      .Property("DrawLeft", &TQRFrame::DrawLeft, false)
      .Property("DrawRight", &TQRFrame::DrawRight, false)
      .Property("Color", &TQRFrame::Color, clBlack)
      .OfType("TColor")
      .Property("Width", &TQRFrame::Width, 1);
  // PaperSize has a setter, so choosing a paper by name runs SetPaperSize, while the other entries
  // write straight to their members. The measures are given no default value here, unlike
  // PaperSize and Orientation.
  Publish<TQRPageSettings>()
      .Property("PaperSize", &TQRPageSettings::PaperSize, &TQRPageSettings::SetPaperSize, A4)
      .Property("Orientation", &TQRPageSettings::Orientation, poPortrait)
      .Property("Width", &TQRPageSettings::Width)
      .Property("Length", &TQRPageSettings::Length)
      .Property("LeftMargin", &TQRPageSettings::LeftMargin)
      .Property("RightMargin", &TQRPageSettings::RightMargin)
      .Property("TopMargin", &TQRPageSettings::TopMargin)
      .Property("BottomMargin", &TQRPageSettings::BottomMargin);
  Publish<TQRPrinterSettings>()
      .Property("PrinterIndex", &TQRPrinterSettings::PrinterIndex, -1)
      .Property("Copies", &TQRPrinterSettings::Copies, 1);
}

void RegisterReport() {
  // The calls nest from the inside out: Publish opens the class, ControlMembers and ColorMembers
  // add the shared control entries, and the chain then adds what belongs to the report. The
  // trailing values repeat the initialisers in QuickRep.h (MM, 100, true, qrNormalPage); change
  // both places together. The data set, the settings objects and the four page bands go through
  // setters, so a layout that assigns them runs the same code as a C++ caller.
  ColorMembers(ControlMembers(Publish<TQuickRep>()), clWhite, false)
      .Property("DataSet", &TQuickRep::DataSet, &TQuickRep::SetDataSet)
      .Property("Page", &TQuickRep::Page, &TQuickRep::SetPage)
      .Property("PrinterSettings", &TQuickRep::PrinterSettings, &TQuickRep::SetPrinterSettings)
      .Property("Units", &TQuickRep::Units, MM)
      .Property("Zoom", &TQuickRep::Zoom, 100)
      .Property("PrintIfEmpty", &TQuickRep::PrintIfEmpty, true)
      .Property("PageStyle", &TQuickRep::PageStyle, qrNormalPage)
      .Property("ReportTitle", &TQuickRep::ReportTitle)
      .Property("PageStartBand", &TQuickRep::PageStartBand, &TQuickRep::SetPageStartBand)
      .Property("PageDetailBand", &TQuickRep::PageDetailBand, &TQuickRep::SetPageDetailBand)
      .Property("PageAttachDetailBand", &TQuickRep::PageAttachDetailBand, &TQuickRep::SetPageAttachDetailBand)
      .Property("PageEndBand", &TQuickRep::PageEndBand, &TQuickRep::SetPageEndBand)
      .Event("BeforePrint", &TQuickRep::BeforePrint)
      .Event("AfterPrint", &TQuickRep::AfterPrint)
      .Event("OnStartPage", &TQuickRep::OnStartPage)
      .Event("OnEndPage", &TQuickRep::OnEndPage)
      .Event("OnPreview", &TQuickRep::OnPreview);
}

void RegisterBands() {
  // The entries shared by bands are published once on the base class, so the classes below list
  // only what they add.
  ColorMembers(ControlMembers(Publish<TQRCustomBand>()), clWhite, false)
      .Property("BandType", &TQRCustomBand::BandType, &TQRCustomBand::SetBandType, rbTitle)
      .Property("Frame", &TQRCustomBand::Frame, &TQRCustomBand::SetFrame)
      .Property("ForceNewPage", &TQRCustomBand::ForceNewPage, false)
      .Property("LinkBand", &TQRCustomBand::LinkBand, &TQRCustomBand::SetLinkBand)
      .Event("BeforePrint", &TQRCustomBand::BeforePrint)
      .Event("AfterPrint", &TQRCustomBand::AfterPrint);
  // Makes the class name known without adding any entry of its own.
  Publish<TQRBand>();
  Publish<TQRChildBand>().Property("ParentBand", &TQRChildBand::ParentBand, &TQRChildBand::SetParentBand);
  // FooterBand and Master refer to other components and are assigned through setters; Expression
  // and ReprintOnNewPage are plain values written directly.
  Publish<TQRGroup>()
      .Property("Expression", &TQRGroup::Expression)
      .Property("FooterBand", &TQRGroup::FooterBand, &TQRGroup::SetFooterBand)
      .Property("Master", &TQRGroup::Master, &TQRGroup::SetMaster)
      .Property("ReprintOnNewPage", &TQRGroup::ReprintOnNewPage, false);
  Publish<TQRSubDetail>()
      .Property("DataSet", &TQRSubDetail::DataSet, &TQRSubDetail::SetDataSet)
      .Property("Master", &TQRSubDetail::Master, &TQRSubDetail::SetMaster)
      .Property("HeaderBand", &TQRSubDetail::HeaderBand, &TQRSubDetail::SetHeaderBand)
      .Property("FooterBand", &TQRSubDetail::FooterBand, &TQRSubDetail::SetFooterBand)
      .Property("PrintIfEmpty", &TQRSubDetail::PrintIfEmpty, true);
}

void RegisterControls() {
  // Frame, stretching, alignment and transparency are published here once for the printable
  // controls; the chains below add the entries specific to each class.
  ColorMembers(ControlMembers(Publish<TQRPrintable>()), clWhite, false)
      .Property("Frame", &TQRPrintable::Frame, &TQRPrintable::SetFrame)
      .Property("AutoStretch", &TQRPrintable::AutoStretch, false)
      .Property("Alignment", &TQRPrintable::Alignment, taLeftJustify)
      .Property("Transparent", &TQRPrintable::Transparent, true);
  CaptionMember(Publish<TQRCustomLabel>())
      .Property("WordWrap", &TQRCustomLabel::WordWrap, false)
      .Event("OnPrint", &TQRCustomLabel::OnPrint);
  Publish<TQRLabel>();
  Publish<TQRDBText>()
      .Property("DataSet", &TQRDBText::DataSet, &TQRDBText::SetDataSet)
      .Property("DataField", &TQRDBText::DataField)
      .Property("Mask", &TQRDBText::Mask);
  Publish<TQRDBIDText>().Property("Items", &TQRDBIDText::Items, &TQRDBIDText::SetItems);
  Publish<TQRExpr>().Property("Expression", &TQRExpr::Expression).Property("Mask", &TQRExpr::Mask);
  Publish<TQRMemo>().Property("Lines", &TQRMemo::Lines, &TQRMemo::SetLines);
  Publish<TQRSysData>().Property("Data", &TQRSysData::Data, qrsTime).Property("Text", &TQRSysData::Text);
  Publish<TQRImage>()
      .Property("Picture", &TQRImage::Picture, &TQRImage::SetPicture)
      .Property("Stretch", &TQRImage::Stretch, false)
      .Property("Center", &TQRImage::Center, false);
  Publish<TQRShape>()
      .Property("Shape", &TQRShape::Shape, qrsRectangle)
      .Property("Pen", &TQRShape::Pen, &TQRShape::SetPen)
      .Property("Brush", &TQRShape::Brush, &TQRShape::SetBrush);
  // The preview takes the control entries but not the colour ones. Its Zoom goes through SetZoom,
  // whereas the Zoom of TQuickRep is a bare member, so only here does an assignment by name run
  // code.
  ControlMembers(Publish<TQRPreview>())
      .Property("Zoom", &TQRPreview::Zoom, &TQRPreview::SetZoom, 100)
      .Event("OnPageAvailable", &TQRPreview::OnPageAvailable);
}

}  // namespace

void RegisterReportClasses() {
  // Types go first, so the enum and event names are registered before the classes whose properties
  // use them.
  RegisterTypes();
  RegisterSettings();
  RegisterReport();
  RegisterBands();
  RegisterControls();
  // These functions live in their own modules; RegisterZRSQLBuilderClasses, for one, stands at the
  // end of ZRSQLBuilder.cpp. A further module with published classes needs its call added here to
  // be registered along with the rest.
  RegisterQXQRCtrlsClasses();
  RegisterQXQRBarcodeClasses();
  RegisterZRSQLBuilderClasses();
  RegisterPrinterSetupDialogClasses();
}

// The comma operator runs the registration and then yields true for the constant. Nothing reads
// the constant, hence the attribute that keeps compilers quiet. C++ leaves the order of such
// initialisers between source files open, so the functions called must not depend on another
// file's dynamically initialised globals. Calling RegisterReportClasses by hand as well would
// register everything a second time.
[[maybe_unused]] const bool registeredOnLoad = (RegisterReportClasses(), true);
