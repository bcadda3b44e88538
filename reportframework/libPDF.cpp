/*
 * Builds a one-page PDF in memory and writes it to disk in one go. BeginDoc emits the info object
 * and opens the content stream, DrawBitmap appends a drawing command to it and stages the pixels
 * apart, and EndDoc emits the rest and the cross-reference table. Object numbers are fixed in
 * advance, so an object can refer to a later one; this holds only while objects are emitted in the
 * order they were numbered. The open_ flag enforces the sequence BeginDoc, DrawBitmap calls,
 * EndDoc.
 */
#include "reportframework/libPDF.h"

#include <cstdio>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TPDFFont)
KR_IMPLEMENT_CLASS(TPrintPDF)

namespace {
constexpr const char* DefaultMaker = "Harnor libPDF";
// Numbers follow emission order: 1 info, 2 content, 3 its length, 4 outlines, 5 to 18 the fonts,
// 19 the page tree, 20 the resources, then the images, the page and the catalog. An object added
// in between shifts the later ones.
constexpr int32_t ContentObject = 2;
constexpr int32_t PagesObject = 19;
constexpr int32_t ResourcesObject = 20;
constexpr int32_t OutlinesObject = 4;
constexpr int32_t FirstFontObject = 5;

// Position gives both resource name and object: entry 0 is /F1 in object 5, entry 13 is /F14 in
// object 18.
constexpr const char* StandardFonts[14] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Symbol",      "ZapfDingbats"};

// A literal string: backslash and parentheses are escaped, and control
// characters written in octal so that no line break can enter the string.
AnsiString PdfString(const AnsiString& text) {
  AnsiString out = "(";
  for (char c : text) {
    // Unsigned, so that bytes from 128 up pass through unchanged instead of comparing as negative.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '(' || c == ')') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte == 127) {
      char octal[5];
      // Three digits each time, so that a digit following in the text is not read as part of the
      // escape: a line feed becomes \012.
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + ")";
}

AnsiString Ref(int32_t object) { return IntToStr(object) + " 0 R"; }
}  // namespace

void TPDFFont::Assign(TPersistent* source) {
  auto* other = As<TPDFFont>(source);
  if (!other) return inherited::Assign(source);
  Index = other->Index;
  Size = other->Size;
}

TPrintPDF::TPrintPDF(TComponent* owner)
    : TComponent(owner), Author(DefaultMaker), Creator(DefaultMaker), Producer(DefaultMaker), font_(New<TPDFFont>()) {}

TPrintPDF::~TPrintPDF() { font_->Free(); }

void TPrintPDF::SetFont(TPDFFont* value) { font_->Assign(value); }

void TPrintPDF::Line(AnsiString& to, const AnsiString& text) const {
  to += text;
  to += "\r\n";
}

void TPrintPDF::BeginObject(AnsiString& to) { Line(to, IntToStr(++objectCount_) + " 0 obj"); }

void TPrintPDF::EndObject(AnsiString& to) { Line(to, "endobj"); }

// The offset at position n - 1 belongs to object n, which is why numbering and emission must run
// in step.
void TPrintPDF::Emit(const AnsiString& object) {
  offsets_.push_back(static_cast<int64_t>(file_.size()));
  file_ += object;
}

void TPrintPDF::RequireDocument() const {
  if (!open_) throw Exception("The PDF document was not begun");
}

// The text properties are read here and must be set before this call; FileName is read only in
// EndDoc, PageHeight in both DrawBitmap and EndDoc.
void TPrintPDF::BeginDoc() {
  pageNumber_ = 1;
  objectCount_ = 0;
  file_.clear();
  offsets_.clear();
  images_.clear();
  content_.clear();
  contentHead_.clear();
  open_ = true;

  Line(file_, "%PDF-1.4");
  AnsiString info;
  BeginObject(info);
  Line(info, "<<");
  Line(info, "/Producer " + PdfString(Producer));
  Line(info, "/Author " + PdfString(Author));
  Line(info, "/CreationDate " + PdfString("D:" + FormatDateTime("YYYYMMDDHHmmSS", Now())));
  Line(info, "/Creator " + PdfString(Creator));
  Line(info, "/Keywords " + PdfString(Keywords));
  Line(info, "/Subject " + PdfString(Subject));
  Line(info, "/Title " + PdfString(TITLE));
  Line(info, "/ModDate ()");
  Line(info, ">>");
  EndObject(info);
  Emit(info);

  // The content stream is the next object, but its length is only known
  // at the end: it refers to the object after it.
  BeginObject(contentHead_);
  Line(contentHead_, "<< /Length " + Ref(ContentObject + 1));
  Line(contentHead_, " >>");
  Line(contentHead_, "stream");
}

// PDF measures y upwards from the bottom edge, so y is flipped: a 100 by 50 bitmap at (10, 20) on
// a page 792 high gives "100 0 0 50 10 722 cm".
void TPrintPDF::DrawBitmap(int32_t x, int32_t y, TBitmap* bitmap) {
  RequireDocument();
  const int32_t number = static_cast<int32_t>(images_.size()) + 1;
  const int32_t width = bitmap->Width();
  const int32_t height = bitmap->Height();
  // One unit per pixel, so that a page's bitmap covers a page of its size.
  Line(content_, "q");
  // In 64 bits: a far-off corner must not wrap around onto the page.
  Line(content_, IntToStr(width) + " 0 0 " + IntToStr(height) + " " + IntToStr(x) + " " +
                     IntToStr(static_cast<int64_t>(PageHeight) - y - height) + " cm");
  Line(content_, "/Im" + IntToStr(number) + " Do");
  Line(content_, "Q");

  // The loop below steps three bytes per pixel, so the format must be switched before ScanLine is
  // read.
  bitmap->SetPixelFormat(pf24bit);
  AnsiString image;
  Line(image, "<< /Type /XObject");
  Line(image, "/Subtype /Image");
  Line(image, "/Width " + IntToStr(width));
  Line(image, "/Height " + IntToStr(height));
  Line(image, "/ColorSpace /DeviceRGB");
  Line(image, "/BitsPerComponent 8");
  Line(image, "/Length " + IntToStr(static_cast<int64_t>(width) * 3 * height));
  Line(image, "/Name /Im" + IntToStr(number));
  Line(image, ">>");
  Line(image, "stream");
  image.reserve(image.size() + static_cast<size_t>(width) * 3 * height);
  for (int row = 0; row < height; ++row) {
    // Fetched anew for each row, as rows may be padded; the bytes lie blue, green, red and are
    // written red, green, blue.
    const uint8_t* pixel = bitmap->ScanLine(row);
    for (int column = 0; column < width; ++column, pixel += 3) {
      image += static_cast<char>(pixel[2]);
      image += static_cast<char>(pixel[1]);
      image += static_cast<char>(pixel[0]);
    }
  }
  images_.push_back(std::move(image));
}

void TPrintPDF::EndDoc() {
  RequireDocument();
  const int32_t imageCount = static_cast<int32_t>(images_.size());
  // With one image, the image is object 21, the page 22 and the catalog 23.
  const int32_t pageObject = ResourcesObject + 1 + imageCount;
  const int32_t catalogObject = pageObject + 1;

  WriteContent();
  WriteObject({"<< /Type /Outlines", "/Count 0", ">>"});
  for (int i = 1; i <= 14; ++i)
    WriteObject({"<< /Type /Font", "/Subtype /Type1", "/Name /F" + IntToStr(i),
                 AnsiString("/BaseFont /") + StandardFonts[i - 1], "/Encoding /WinAnsiEncoding", ">>"});
  WriteObject({"<< /Type /Pages", "/Kids [", Ref(pageObject), "]", "/Count " + IntToStr(pageNumber_), ">>"});
  WriteResources(imageCount);
  WriteImages();
  WriteObject({"<< /Type /Page", "/Parent " + Ref(PagesObject),
               "/MediaBox [ 0 0 " + IntToStr(PageWidth) + " " + IntToStr(PageHeight) + "]",
               "/Contents " + Ref(ContentObject), "/Resources " + Ref(ResourcesObject), ">>"});
  WriteObject({"<< /Type /Catalog", "/Pages " + Ref(PagesObject), "/Outlines " + Ref(OutlinesObject), ">>"});
  WriteCrossReference(catalogObject);

  // Closed and emptied before writing, so that after a failed write too another EndDoc raises
  // until BeginDoc has run.
  open_ = false;
  AnsiString document;
  document.swap(file_);
  if (!WriteFileBytes(FileName, document)) throw EInOutError("Cannot create file \"" + FileName + "\"");
}

void TPrintPDF::WriteObject(const std::vector<AnsiString>& lines) {
  AnsiString object;
  BeginObject(object);
  for (const AnsiString& line : lines) Line(object, line);
  EndObject(object);
  Emit(object);
}

// The page's content stream, begun with the document, and its length after it.
void TPrintPDF::WriteContent() {
  // BeginDoc already made the header with object number 2, so BeginObject is not called here. The
  // length object counts content_ alone, without the dictionary before it or the endstream line.
  AnsiString content = contentHead_ + content_;
  Line(content, "endstream");
  EndObject(content);
  Emit(content);
  WriteObject({IntToStr(static_cast<int64_t>(content_.size()))});
}

void TPrintPDF::WriteResources(int32_t imageCount) {
  std::vector<AnsiString> lines = {"<< /ProcSet [ /PDF /Text /ImageC]", "/XObject << "};
  for (int i = 1; i <= imageCount; ++i) lines.push_back("/Im" + IntToStr(i) + " " + Ref(ResourcesObject + i));
  lines.push_back(">>");
  lines.push_back("/Font << ");
  for (int i = 1; i <= 14; ++i) lines.push_back("/F" + IntToStr(i) + " " + Ref(FirstFontObject - 1 + i) + " ");
  lines.push_back(">>");
  lines.push_back(">>");
  WriteObject(lines);
}

// Each staged image is released as soon as it is written.
void TPrintPDF::WriteImages() {
  for (AnsiString& staged : images_) {
    AnsiString image;
    BeginObject(image);
    image += staged;
    // Swapping with a temporary frees the pixel buffer at once, where clear() could keep its
    // memory.
    AnsiString().swap(staged);
    // This line break separates the pixels from endstream and is not counted in /Length.
    image += "\r\n";
    Line(image, "endstream");
    EndObject(image);
    Emit(image);
  }
  images_.clear();
}

void TPrintPDF::WriteCrossReference(int32_t catalogObject) {
  // Taken before the xref keyword is added, as startxref must give the position of that keyword.
  const auto xref = static_cast<int64_t>(file_.size());
  Line(file_, "xref");
  Line(file_, "0 " + IntToStr(catalogObject + 1));
  Line(file_, "0000000000 65535 f");
  for (int64_t offset : offsets_) {
    char entry[32];
    // An entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, n and CR LF.
    std::snprintf(entry, sizeof entry, "%010lld 00000 n", static_cast<long long>(offset));
    Line(file_, entry);
  }
  Line(file_, "trailer");
  Line(file_, "<< /Size " + IntToStr(catalogObject + 1));
  Line(file_, "/Root " + Ref(catalogObject));
  Line(file_, "/Info 1 0 R");
  Line(file_, ">>");
  Line(file_, "startxref");
  Line(file_, IntToStr(xref));
  Line(file_, "%%EOF");
}

void RegisterLibPDFClasses() {
  Publish<TPDFFont>().Property("Index", &TPDFFont::Index, 4).Property("Size", &TPDFFont::Size, 12);
  Publish<TPrintPDF>()
      .Property("FileName", &TPrintPDF::FileName)
      .Property("TITLE", &TPrintPDF::TITLE)
      .Property("PageNumber", &TPrintPDF::PageNumber)
      .Property("PageWidth", &TPrintPDF::PageWidth, 612)
      .Property("PageHeight", &TPrintPDF::PageHeight, 792)
      .Property("LineWidth", &TPrintPDF::LineWidth, 1)
      .Property("Author", &TPrintPDF::Author)
      .Property("Creator", &TPrintPDF::Creator)
      .Property("Keywords", &TPrintPDF::Keywords)
      .Property("Subject", &TPrintPDF::Subject)
      .Property("Producer", &TPrintPDF::Producer)
      .Property("Font", &TPrintPDF::Font, &TPrintPDF::SetFont)
      .Property("Compress", &TPrintPDF::Compress, false);
}
