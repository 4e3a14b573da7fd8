#pragma once

#include <functional>
#include <utility>

namespace platform {

// One more watcher on a hook that may have one already (the kernel's on_text, the
// machine's on_wait): the watcher there first is still told first, and sees exactly what
// it saw before; the new one is told after it. Gone again when this is, so watches
// must end in the reverse order of their start, as scopes end.
template <typename Event>
class ChainedWatch {
public:
    using Hook = std::function<void(Event)>;

    ChainedWatch(Hook& hook, Hook watcher) : hook_(hook), before_(hook)
    {
        hook_ = [before = before_, watcher = std::move(watcher)](Event event) {
            if (before)
                before(event);
            watcher(event);
        };
    }
    ~ChainedWatch() { hook_ = before_; }
    ChainedWatch(const ChainedWatch&) = delete;
    ChainedWatch& operator=(const ChainedWatch&) = delete;

private:
    Hook& hook_;
    Hook before_;
};

}  // namespace platform
