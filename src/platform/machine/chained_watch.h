#pragma once

#include <functional>
#include <utility>

namespace platform {

// One more watcher on a hook that may have one already (the kernel's on_text, the
// machine's on_wait): the watcher there first is still told first, and sees exactly what
// it saw before; `owner`'s `method` is told after it. Gone again when this is, so
// watches must end in the reverse order of their start, as scopes end.
template <typename Event, typename Owner>
class ChainedWatch {
public:
    using Hook = std::function<void(Event)>;

    ChainedWatch(Hook& hook, Owner& owner, void (Owner::*method)(Event))
        : hook_(hook), before_(std::move(hook)), owner_(owner), method_(method)
    {
        // Only a pointer goes into the hook: a web page's download pays for every kind
        // of std::function the compiler has to write out.
        hook_ = Hook([this](Event event) {
            if (before_)
                before_(event);
            (owner_.*method_)(event);
        });
    }
    ~ChainedWatch() { hook_ = std::move(before_); }
    ChainedWatch(const ChainedWatch&) = delete;
    ChainedWatch& operator=(const ChainedWatch&) = delete;

private:
    Hook& hook_;
    Hook before_;
    Owner& owner_;
    void (Owner::*method_)(Event);
};

}  // namespace platform
