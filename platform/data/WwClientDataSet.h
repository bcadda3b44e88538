#pragma once
// TwwClientDataSet: the client data set of the grid and edit controls the
// option forms use (InfoPower's); the forms find their data sets by this
// class, so it is a class of its own that behaves as TClientDataSet.
#include "platform/data/ClientDataSet.h"

class TwwClientDataSet : public TClientDataSet {
  KR_CLASS(TwwClientDataSet, TClientDataSet)

 public:
  explicit TwwClientDataSet(TComponent* owner) : TClientDataSet(owner) {}
};
