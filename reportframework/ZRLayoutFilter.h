#pragma once
// What a stored layout may change in a layout form: the form's report and
// the report components in it, through their published properties. Other
// components (data sets, connections), properties of the form itself and
// event bindings are taken out of the tree before it is read.
#include <vector>

#include "platform/toolkit/FormResourceTree.h"

// Removes from tree what a stored layout may not set; each removed item is
// described in refused ("DataSet1: TClientDataSet", "QuickRep1.OnPreview").
void FilterStoredLayout(TFormObject& tree, std::vector<AnsiString>& refused);
