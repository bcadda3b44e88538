#include "tests/reports/krop19/LayoutStandIns.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "reportframework/ZRBaseFmtF.h"

namespace {
struct TLayoutStandIns {
  TLayoutStandIns() {
    for (const char* family : {"TfrmKrop19Fmt_", "TfrmKROP19BFmt_"})
      for (int n = 1; n <= 6; ++n) {
        if (GetClass(family + std::to_string(n))) continue;  // the module has it
        Names.push_back(family + std::to_string(n));
        Infos.push_back(
            std::make_unique<TClassInfo>(TClassInfo{Names.back().c_str(), TfrmZRBaseFmt::StaticClass(), nullptr}));
        RegisterClass(Infos.back().get());
      }
  }
  // push_back on a deque leaves elements in place, so the c_str() pointers in Infos stay valid.
  std::deque<std::string> Names;
  std::vector<std::unique_ptr<TClassInfo>> Infos;
};
}  // namespace

// Later calls do nothing; the registered entries live until exit.
void RegisterLayoutStandIns() { static TLayoutStandIns registered; }
