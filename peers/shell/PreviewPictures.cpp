/*
 * Renders preview pages to numbered PNG files in a folder made once per TPreviewPictures object.
 */
#include "peers/shell/PreviewPictures.h"

#include <cstdlib>
#include <string>

#include "platform/report/Printers.h"
#include "platform/report/QRPreview.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"

AnsiString NewPictureFolder(const std::string& prefix) {
  AnsiString printFolder = TPrinter::PrintFolder();
  if (!ForceDirectories(printFolder)) return {};
  std::string pattern = MapPath(printFolder) + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern must be a writable string and holds
  // the real name afterwards.
  return ::mkdtemp(pattern.data()) ? AnsiString(pattern + "/") : AnsiString();
}

TPreviewPictures::TPreviewPictures() : folder_(NewPictureFolder("preview")) {}

AnsiString TPreviewPictures::Draw(const TQRPreview& preview) {
  if (folder_.empty() || preview.PageNumber() < 1) return {};
  TBitmap bitmap;
  preview.RenderPage(bitmap);
  // The running number keeps names apart when a page is drawn twice, as in "1-page2-zoom100.png"
  // and "2-page2-zoom100.png".
  AnsiString name = folder_ + std::to_string(++pictures_) + "-page" + std::to_string(preview.PageNumber()) + "-zoom" +
                    std::to_string(preview.Zoom()) + ".png";
  return bitmap.SaveToPNG(name) ? name : AnsiString();
}
