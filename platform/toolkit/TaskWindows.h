#pragma once
// Disabling every other form of the task while one window runs a long step,
// and enabling them again afterwards. Forms are remembered by window handle,
// so one freed meanwhile is simply skipped.
#include <vector>

#include "platform/toolkit/Controls.h"

class TForm;

using TTaskWindowList = std::vector<HWND>;

// Disables every enabled form but except and answers those it disabled.
TTaskWindowList DisableTaskWindows(TForm* except);
void EnableTaskWindows(const TTaskWindowList& windows);
