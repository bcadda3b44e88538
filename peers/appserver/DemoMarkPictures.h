#pragma once
// The demo company's shipping-mark pictures: a few drawn logos, each kept in
// DOCMA under the mark text that the customer orders carry.
#include <vector>

#include "platform/runtime/Strings.h"

struct TDemoMarkPicture {
  AnsiString Key;   // the mark text (TC056 or TC057)
  AnsiString Type;  // "PNG"
  AnsiString Bytes;
};

// Drawn afresh on every call; raises Exception when a picture cannot be encoded.
std::vector<TDemoMarkPicture> DemoMarkPictures();
