/*
 * Numbers listeners from one atomic counter; adding 1 keeps 0 free.
 */
#include "engine/runtime/Event.h"

#include <atomic>

namespace engine::detail {

EventToken NextEventToken() {
    static std::atomic<EventToken> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace engine::detail
