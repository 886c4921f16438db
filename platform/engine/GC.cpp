/*
 * Keeps one process-wide count of requested collections, which Reset sets back to zero.
 */
#include "platform/engine/GC.h"

namespace engine {
namespace {
int g_collections = 0;
} // namespace

void GC::Collect() noexcept {
    ++g_collections;
}
int GC::CollectionCount() noexcept {
    return g_collections;
}
void GC::Reset() noexcept {
    g_collections = 0;
}

} // namespace engine
