// A server program library for the tests: its controller remembers what
// Execute was given and answers by the command.
#include <stdexcept>

#include "frame/BaseGeneF.h"

namespace {

// Kept outside the controller, so that the arguments can still be read after it has been freed.
Variant* lastParams = new Variant;
int freedControllers = 0;

class TProbeController final : public TfrmBaseGene::TServerController {
 public:
  ~TProbeController() override { ++freedControllers; }
  void GetErrorText(WideString& text) override { text = errorText_; }
  void Execute(const Variant& params) override {
    *lastParams = params;
    AnsiString command = params[0].AsString();
    if (command == "note") errorText_ = u"a note from the server";
    if (command == "refuse") {
      // Set before the throw, so that GetErrorText has the reason afterwards.
      errorText_ = u"the server refused";
      throw Exception("the command was refused");
    }
    // Not derived from Exception, unlike the refusal above.
    if (command == "crash") throw std::runtime_error("no exception of ours");
  }

 private:
  WideString errorText_;
};

}  // namespace

// Each call makes a new controller, which the caller has to free.
extern "C" TfrmBaseGene::TServerController* GetSvrController() { return new TProbeController; }
extern "C" const Variant* ProbeLastParams() { return lastParams; }
extern "C" int ProbeFreedControllers() { return freedControllers; }
