#pragma once
// A fresh folder for one test, with drive C: of the path mapping at
// Root() + "/c" and a folder Outside() that no drive covers; with
// OwnRegistry the registry stand-in's file lies beside them. The mapping
// (HARNOR_ROOT) and the registry file (HARNOR_REGISTRY) point into it for
// its life; then they are given back and the folder is removed.
#include <string>

class TTempRoot {
 public:
  enum TRegistryUse { SharedRegistry, OwnRegistry };
  // Name starts the folder's name; raises std::runtime_error when no folder can be made.
  explicit TTempRoot(const std::string& name, TRegistryUse registry = SharedRegistry);
  ~TTempRoot();
  TTempRoot(const TTempRoot&) = delete;
  TTempRoot& operator=(const TTempRoot&) = delete;

  const std::string& Base() const { return base_; }  // everything lies below it
  const std::string& Root() const { return root_; }
  const std::string& Outside() const { return outside_; }

 private:
  std::string base_, root_, outside_;
  std::string savedRoot_, savedRegistry_;
  bool hadRoot_ = false, hadRegistry_ = false, ownRegistry_ = false;
};
