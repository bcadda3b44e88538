#pragma once
// "harnor-shell open": signs in to a company through a module with the
// suite's services over the company's data, and shows the module's option
// form. Notifications, dialogs and modal forms are written to the output;
// dialog answers come from the command line.
#include <ostream>

#include "peers/shell/ShellSession.h"

// 0 when the module signed in and its form was shown, else 1.
int RunSignIn(const TSessionOptions& options, std::ostream& out, std::ostream& err);
