#pragma once
// UiActions: the button handlers of the screens, by name. Screen layouts (data) name a button's
// handler ("button": "PlayGame"); the components that own the behaviour fill a registry with
// their handlers before the screens are built, and the screen builder binds each button to the
// handler of its name:
//
//   engine::UiActions actions;
//   actions.Add({{"PlayGame", [this] { PlayGame(); }}, {"BackHome", [this] { BackHome(); }}});
//
// A name is registered once (a second registration is a programmer error). Main thread only.
#include <cassert>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>   // pair, move
#include <vector>

namespace engine {

class UiActions {
public:
    using Handler = std::function<void()>;

    /// Registers `handler` under `name`; `name` must not be registered yet and `handler` must
    /// be callable.
    void Add(std::string name, Handler handler) {
        assert(handler && "UiActions::Add: an empty handler");
        const bool added = handlers_.emplace(std::move(name), std::move(handler)).second;
        assert(added && "UiActions::Add: a handler of this name is registered already");
        (void)added;
    }
    /// Registers every pair in order, as Add.
    void Add(std::initializer_list<std::pair<std::string, Handler>> handlers) {
        for (const auto& [name, handler] : handlers) Add(name, handler);
    }
    /// The handler registered under `name`, or nullptr.
    const Handler* Find(std::string_view name) const {
        const auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }
    /// Every registered name, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& entry : handlers_) out.push_back(entry.first);
        return out;
    }

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace engine
