#pragma once
// The base of every manager and view controller that exists once per app: it gives the class
// its `T::instance` (set while the object lives, null before and after), and registers that
// pointer with AppStatics the first time one is made, so a process that drives two apps swaps
// it with the app's other statics. A class cannot be single without being swapped.
//
//   class GameManager : public ui::Component, public SingleInstance<GameManager> { ... };
//   GameManager::GameManager() : SingleInstance(this) { ... }
//   GameManager::instance->...                                     // anywhere
//   if (GameManager* game = GameManager::Required()) game->...      // where it must exist
//   if (GameManager::instance) ...   // where its absence is normal: a comment says why
//
// A second object replaces the first as `instance`; the first one's end then leaves it alone.

#include "client/time/AppStatics.h"
#include "client/time/WiringCheck.h"

#include <source_location>
#include <typeinfo>

template <class T>
class SingleInstance {
public:
    static inline T* instance = nullptr;

    // The instance where the app must have made one: a missing one is a wiring mistake, logged
    // with the caller's place and fatal in debug builds and tests (WiringCheck.h); in a release
    // build the caller gets null and gives up.
    static T* Required(std::source_location where = std::source_location::current()) {
        if (!instance) WiringCheck::MissingInstance(typeid(T), where);
        return instance;
    }

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

protected:
    // `self` is the object being made (its `this`): taken as given, it needs no cast from a base
    // that is not yet a T.
    explicit SingleInstance(T* self) : self_(self) {
        AppStatics::Track(instance);
        instance = self;
    }
    ~SingleInstance() {
        if (instance == self_) instance = nullptr;
    }

private:
    T* self_;
};
