// Handlers bound now whose commands arrive with their own features; until then they do nothing.
#include "ui/main/form1.h"

namespace vexil {

}  // namespace vexil
