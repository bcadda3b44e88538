#pragma once
// The pictures of a preview as a person would look at it: each page the
// preview shows is drawn at its zoom into a PNG file in a folder of its own
// under the print folder.
#include <string>

#include "platform/runtime/Strings.h"

class TQRPreview;

// Makes a new folder "<prefix>-XXXXXX" in the print folder and answers it
// with a trailing "/"; empty when it cannot be made.
AnsiString NewPictureFolder(const std::string& prefix);

class TPreviewPictures {
 public:
  // Makes a new folder "preview-XXXXXX" in the print folder; Folder() is
  // empty when it cannot be made.
  TPreviewPictures();
  const AnsiString& Folder() const { return folder_; }
  // Draws the shown page; answers the file written, empty when none was.
  AnsiString Draw(const TQRPreview& preview);

 private:
  AnsiString folder_;
  int pictures_ = 0;
};
