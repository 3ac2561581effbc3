#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A list of listeners called in the order they were added. Listeners may add or remove
// listeners while the event runs: the running call goes on with the listeners it started with,
// and the change shows from the next call.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        listeners_.push_back(std::move(listener));
        changed_ = true;
    }
    void RemoveAllListeners() {
        listeners_.clear();
        changed_ = true;
    }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        if (changed_ && depth_ == 0) {
            running_ = listeners_;
            changed_ = false;
        }
        ++depth_;
        const size_t count = running_.size();
        for (size_t i = 0; i < count && i < running_.size(); ++i) {
            if (running_[i]) {
                running_[i](args...);
            }
        }
        --depth_;
    }

private:
    std::vector<Listener> listeners_;
    std::vector<Listener> running_;
    int32_t depth_ = 0;
    bool changed_ = false;
};

}  // namespace platform
