/*
 * Opens a plug-in with the dynamic loader and keeps its handle for as long as the TModuleLoader
 * lives.
 */
#include "peers/shell/ModuleLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

// Unloading makes the function from GetController() invalid, so the loader must outlive its use.
TModuleLoader::~TModuleLoader() {
  if (handle_) dlclose(handle_);
}

bool TModuleLoader::Load(const std::string& fileName) {
  struct stat info {};
  if (stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error_ = "module not found: " + fileName;
    return false;
  }
  // A name without a folder would make the loader search its own paths.
  const std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // module's symbols from libraries loaded afterwards.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();
    error_ = "not a loadable module: " + fileName + (reason ? std::string(" (") + reason + ")" : "");
    return false;
  }
  getController_ = reinterpret_cast<GetControllerFunction>(dlsym(handle_, GetControllerExport));
  if (!getController_) {
    error_ = "the module does not export GetController: " + fileName;
    return false;
  }
  return true;
}
