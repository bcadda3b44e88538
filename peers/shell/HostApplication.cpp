#include "peers/shell/HostApplication.h"

THostApplication::THostApplication() {
  Property("VersionType", [] { return Variant(VersionType); });
  Property("ProductID", [] { return Variant(ProductID); });
}
