#pragma once
// A PDF 1.4 writer for one page of raster images: page export turns the
// bitmap of a report page into a PDF file with it. Nothing is compressed and
// no text is drawn; the fourteen standard fonts are declared all the same.
// Every line ends with CR LF and objects are numbered in the order written.
#include <cstdint>
#include <vector>

#include "platform/toolkit/Component.h"

class TBitmap;

// The font the writer would draw text with: the index of a standard font and its size.
class TPDFFont : public TPersistent {
  KR_CLASS(TPDFFont, TPersistent)

 public:
  void Assign(TPersistent* source) override;

  int32_t Index = 4;
  int32_t Size = 12;
};

class TPrintPDF : public TComponent {
  KR_CLASS(TPrintPDF, TComponent)

 public:
  explicit TPrintPDF(TComponent* owner);
  ~TPrintPDF() override;
  TPrintPDF(const TPrintPDF&) = delete;
  TPrintPDF& operator=(const TPrintPDF&) = delete;

  AnsiString FileName;
  AnsiString TITLE;
  int32_t PageNumber() const { return pageNumber_; }
  // In PDF units; a bitmap is drawn at one unit per pixel.
  int32_t PageWidth = 612;
  int32_t PageHeight = 792;
  int32_t LineWidth = 1;
  AnsiString Author;
  AnsiString Creator;
  AnsiString Keywords;
  AnsiString Subject;
  AnsiString Producer;
  TPDFFont* Font() const { return font_; }
  void SetFont(TPDFFont* value);
  bool Compress = false;

  // Starts a fresh document, forgetting any earlier one.
  void BeginDoc();
  // Draws bitmap with its top-left corner at (x, y) from the page's top-left
  // corner. The bitmap is switched to 24 bits per pixel.
  void DrawBitmap(int32_t x, int32_t y, TBitmap* bitmap);
  // Finishes the document and writes it to FileName; raises EInOutError
  // when the file cannot be written.
  void EndDoc();

 private:
  // Appends a line and its CR LF.
  void Line(AnsiString& to, const AnsiString& text) const;
  void BeginObject(AnsiString& to);
  void EndObject(AnsiString& to);
  // Appends an object to the file and records where it starts.
  void Emit(const AnsiString& object);
  // Emits the next object with these lines between its header and its end.
  void WriteObject(const std::vector<AnsiString>& lines);
  // EndDoc's steps, in the order the objects are numbered.
  void WriteContent();
  void WriteResources(int32_t imageCount);
  void WriteImages();
  void WriteCrossReference(int32_t catalogObject);
  void RequireDocument() const;

  int32_t pageNumber_ = 0;
  TPDFFont* font_;
  bool open_ = false;
  AnsiString file_;
  AnsiString contentHead_;
  AnsiString content_;
  // Each image's dictionary and pixels, up to its stream data, until EndDoc.
  std::vector<AnsiString> images_;
  std::vector<int64_t> offsets_;
  int32_t objectCount_ = 0;
};

// Publishes TPrintPDF and TPDFFont.
void RegisterLibPDFClasses();
