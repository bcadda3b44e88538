/*
 * Goes through the screen's forms to switch off the enabled ones and returns their handles, which
 * the caller later passes back to have them switched on.
 */
#include "platform/toolkit/TaskWindows.h"

#include "platform/toolkit/Forms.h"

TTaskWindowList DisableTaskWindows(TForm* except) {
  TTaskWindowList disabled;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    // A form that was already disabled stays out of the list, so enabling the list later does not
    // switch it on.
    if (form == except || !form->Enabled()) continue;
    form->SetEnabled(false);
    disabled.push_back(form->Handle());
  }
  return disabled;
}

void EnableTaskWindows(const TTaskWindowList& windows) {
  for (HWND window : windows)
    if (TWinControl* control = FindControl(window)) control->SetEnabled(true);
}
