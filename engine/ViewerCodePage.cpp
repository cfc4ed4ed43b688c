// PLACEHOLDER, replaced by the code page cycle's real implementation.
#include <stdexcept>

#include "Viewer.h"

namespace sorvel {
void Viewer::BitBtn1Click() { throw std::logic_error("code page cycle not built yet"); }
}  // namespace sorvel
