// The in-memory pane against the text pane contract (the Qt pane runs it in the UI tests).
#include "TextPaneContract.h"
#include "text/MemoryTextPane.h"

namespace sorvel {
namespace {

struct MemoryPaneFactory {
    static std::unique_ptr<MemoryTextPane> Make() { return std::make_unique<MemoryTextPane>(); }
    static std::int64_t TopLine(const MemoryTextPane& pane) { return pane.TopLine(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, TextPaneContract, MemoryPaneFactory);

}  // namespace
}  // namespace sorvel
