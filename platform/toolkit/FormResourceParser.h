#pragma once
// Form resource text to tree. The text is the class library's text form:
//
//   object frmMain: TfrmMain
//     Caption = 'Main'#13#10'window'
//     Font.Name = 'Tahoma'
//     OnCreate = FormCreate
//     object btnOk: TButton
//       Lines.Strings = ('a' 'b')
//     end
//   end
//
// with "inherited" and "inline" beside "object", integers ($hex too),
// floats, strings of quoted parts and #nnn character codes (Unicode code
// points) joined by "+", identifiers, sets [a, b], lists ( ... ), binary
// {hex} and collections < item ... end >. Lines starting with "//" are
// comments, kept with the entry that follows them. Keywords are found
// without regard to case; properties come before the child objects.
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/FormResourceTree.h"

// Raises EFormResourceError naming resourceName and the line of the fault.
// A text in another code page than UTF-8 is converted first.
TFormObject ParseFormResource(const AnsiString& text, const AnsiString& resourceName, int codePage = CP_UTF8);
