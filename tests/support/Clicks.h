#pragma once
// Counts the clicks an event handler receives: bind Click to a control's
// OnClick and read Count.
class TObject;

struct TClicks {
  int Count = 0;
  void Click(TObject*) { ++Count; }
};
