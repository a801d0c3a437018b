#include "base/Classes.h"

namespace KsPlatform {

void TPersistent::Assign(const TPersistent* /*source*/) {}

}  // namespace KsPlatform
