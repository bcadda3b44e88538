#pragma once
// The shell's application object, handed to the module as HostApp. Without
// a database it offers only its edition (the probe's host); with one, the
// suite's services over the companies' data.
#include <memory>
#include <ostream>

#include "peers/shell/HostMessages.h"
#include "peers/shell/ShellSettings.h"
#include "platform/automation/AutoObject.h"

class THostDatabase;

class THostApplication : public TAutoObject {
 public:
  THostApplication();
  // What the host does for a module (help, layout style) is written to out.
  THostApplication(std::shared_ptr<THostDatabase> database, TShellSettings settings, std::ostream& out);

  // The edition of the suite the shell stands for.
  static constexpr int32_t VersionType = 9;
  static constexpr int32_t ProductID = 1;

  // The layout name the module last asked new layouts to be created with.
  AnsiString FormCreateStyle;

 private:
  void AddEdition();

  Variant counter_;
  Variant validator_;
  Variant f2Window_;
};
