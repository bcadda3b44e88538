#pragma once
// Loads a plug-in module by its file name and finds its controller export.
#include <string>

#include "contract/PluginController.h"

class TModuleLoader {
 public:
  using GetControllerFunction = TGetControllerFunction;

  TModuleLoader() = default;
  TModuleLoader(const TModuleLoader&) = delete;
  TModuleLoader& operator=(const TModuleLoader&) = delete;
  ~TModuleLoader();

  // False with Error() set when the file is missing, is not a module, or
  // does not export GetController.
  bool Load(const std::string& fileName);
  GetControllerFunction GetController() const { return getController_; }
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  GetControllerFunction getController_ = nullptr;
  std::string error_;
};
