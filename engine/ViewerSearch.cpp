// PLACEHOLDER, replaced by the search command's real implementation.
#include <stdexcept>

#include "Viewer.h"

namespace sorvel {
void Viewer::RunSearch() { throw std::logic_error("search not built yet"); }
void Viewer::Button3Click() { throw std::logic_error("search not built yet"); }
void Viewer::Edit1Enter() { throw std::logic_error("search not built yet"); }
}  // namespace sorvel
