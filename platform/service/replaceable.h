// A platform service that tests replace: calls reach the standard implementation unless a
// replacement is installed. Tones and pauses are called from the polling thread while the UI thread
// installs and restores, so the slot is atomic.
#pragma once

#include <atomic>

namespace service {

template <class Service>
class ScopedReplacement;

template <class Service>
class Replaceable {
public:
    // The replacement installed, or else `standard`.
    static Service& Current(Service& standard)
    {
        Service* replacement = installed_.load();
        return replacement ? *replacement : standard;
    }
    // The replacement installed, or nullptr; for services whose standard is to do nothing.
    static Service* Installed() { return installed_.load(); }

private:
    friend class ScopedReplacement<Service>;
    static Service* Install(Service* replacement) { return installed_.exchange(replacement); }

    static inline std::atomic<Service*> installed_{nullptr};
};

// Installs a replacement for its lifetime, then restores the one it found. Nested scopes restore in
// reverse order, as scopes end.
template <class Service>
class ScopedReplacement {
public:
    explicit ScopedReplacement(Service& replacement) : previous_(Replaceable<Service>::Install(&replacement)) {}
    ~ScopedReplacement() { Replaceable<Service>::Install(previous_); }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    Service* previous_;
};

}  // namespace service
