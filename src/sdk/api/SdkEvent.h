#pragma once
// SDK events: a list of handlers called with the sender and an argument record. The handler
// list is immutable and replaced as a whole by an atomic compare-and-swap on every subscribe
// and unsubscribe (retried until it succeeds), so subscribing is safe on the main thread while
// another thread raises; a raise works on the list it read. There are no locks.
//
// Replaced lists are kept until the event is destroyed: a raise on any thread can keep reading
// the list it loaded without a reference count. Subscriptions are few (a handful per event at
// start-up), so this costs little.
#include <atomic>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Pivra::Api {

/// SDK text: absent where the SDK answered null.
using Text = std::optional<std::string>;

/// The sender of an SDK event: the object that raised it (a client, the facade, an ad unit).
using Sender = const void*;

/// The common base of event argument records; it carries nothing.
class EventArgs {
public:
    virtual ~EventArgs() = default;
    /// The shared empty argument record, passed by every plain event.
    static const std::shared_ptr<const EventArgs>& Empty();
};

template <class T>
class SdkEvent {
public:
    using Args = std::shared_ptr<const T>;
    using Handler = std::function<void(Sender sender, const Args& args)>;
    /// Names one subscription for Unsubscribe. Never 0.
    using Token = std::uint64_t;

    SdkEvent() : head_(new Node{}) {}
    /// Must not run while another thread raises the event (asserted).
    ~SdkEvent() {
        [[maybe_unused]] int raising = raising_.load(std::memory_order_acquire);
        assert(raising == 0 && "an SdkEvent was destroyed while another thread raised it");
        const Node* n = head_.load(std::memory_order_acquire);
        while (n != nullptr) {
            const Node* previous = n->previous;
            delete n;
            n = previous;
        }
    }
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    /// Adds `handler` at the end of the list. Any thread.
    Token Subscribe(Handler handler) {
        Token token = nextToken_.fetch_add(1, std::memory_order_relaxed);
        Replace([&](std::vector<Entry>& list) { list.push_back(Entry{token, handler}); });
        return token;
    }
    /// Removes the subscription `token`; an unknown token changes nothing. Any thread.
    void Unsubscribe(Token token) {
        Replace([&](std::vector<Entry>& list) {
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->token == token) { list.erase(it); return; }
        });
    }
    /// Calls every handler subscribed when the raise began, in subscription order, on the
    /// calling thread. Any thread.
    void Raise(Sender sender, const Args& args) const {
        raising_.fetch_add(1, std::memory_order_acquire);
        struct Done {
            std::atomic<int>& raising;
            ~Done() { raising.fetch_sub(1, std::memory_order_release); }
        } done{raising_};
        const Node* n = head_.load(std::memory_order_acquire);
        for (const Entry& e : n->entries) e.handler(sender, args);
    }
    bool HasSubscribers() const { return SubscriberCount() > 0; }
    std::size_t SubscriberCount() const { return head_.load(std::memory_order_acquire)->entries.size(); }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    struct Node {
        std::vector<Entry> entries;
        const Node* previous = nullptr;   ///< the list this one replaced (owned)
    };

    template <class Edit>
    void Replace(Edit&& edit) {
        const Node* current = head_.load(std::memory_order_acquire);
        auto* next = new Node{};
        for (;;) {
            next->entries = current->entries;
            edit(next->entries);
            next->previous = current;
            if (head_.compare_exchange_weak(current, next, std::memory_order_acq_rel, std::memory_order_acquire))
                return;
        }
    }

    std::atomic<const Node*> head_;
    std::atomic<Token> nextToken_{1};
    /// Raises in progress, for the destruction check (and its release/acquire order).
    mutable std::atomic<int> raising_{0};
};

}  // namespace Pivra::Api
