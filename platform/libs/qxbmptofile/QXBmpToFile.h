#pragma once
// The picture converter "QXBmpToFile.dll" (libQXBmpToFile.so here), loaded
// by name at run time: writes a bitmap as a JPG or GIF file.
//
// The bitmap handle is the toolkit's bitmap (any pixel format). The buffer
// of size bytes carries the file name without extension in, in the
// machine's code page and NUL-terminated, and the name of the written file
// out (the extension appended). The answer is 0 when the file was written,
// else one of the codes below; a file that could not be written completely
// is removed.
class TBitmap;
using HBITMAP = TBitmap*;

enum TBmpToFileResult {
  btfOK = 0,
  btfBadArgument = 1,  // no bitmap, an empty one, or no terminated name in the buffer
  btfUnknownType = 2,  // a picture type other than 1 (JPG) and 2 (GIF)
  btfNameTooLong = 3,  // the name and its extension do not fit the buffer
  btfEncodeFailed = 4,
  btfWriteFailed = 5,
};

extern "C" {
int BMPToFile(HBITMAP bitmap, int pictureType, char* fileName, int size);
}

// The type of the entry, for GetProcAddress.
using TBMPToFileProc = int (*)(HBITMAP bitmap, int pictureType, char* fileName, int size);
