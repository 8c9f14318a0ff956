#pragma once
// The base of every manager and view controller that exists once per app: it gives the class
// its `T::instance` (set while the object lives, null before and after), and registers that
// pointer with AppStatics the first time one is made, so a process that drives two apps swaps
// it with the app's other statics. A class cannot be single without being swapped.
//
//   class GameManager : public ui::Component, public SingleInstance<GameManager> { ... };
//   GameManager::GameManager() : SingleInstance(this) { ... }
//   GameManager::instance->...                                     // anywhere
//
// A second object replaces the first as `instance`; the first one's end then leaves it alone.

#include "client/time/AppStatics.h"


template <class T>
class SingleInstance {
public:
    static inline T* instance = nullptr;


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
