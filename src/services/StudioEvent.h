#pragma once
// StudioEvent: a studio-layer event, a list of listeners without sender called with no argument
// or one argument. Invoking an event without listeners does nothing. A listener that may go
// before the event keeps the id Subscribe returns and unsubscribes with it. Listeners added or
// removed while the event runs take effect from its next invocation. Main thread only.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Tessaro {

template <class... Args>
class StudioEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds `listener` at the end; returns its id (never 0).
    std::uint64_t Subscribe(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    /// Removes the listener with `id`; unknown ids are ignored.
    void Unsubscribe(std::uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    /// Calls every listener in the order they were added.
    void Invoke(Args... args) const {
        const std::vector<Entry> now = listeners_;   // a listener may subscribe or unsubscribe
        for (const Entry& e : now)
            if (e.listener) e.listener(args...);
    }
    std::size_t size() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

private:
    struct Entry {
        std::uint64_t id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    std::uint64_t nextId_ = 0;
};

}  // namespace Tessaro
