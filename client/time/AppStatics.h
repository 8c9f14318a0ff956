#pragma once
// The static state that belongs to one running app: the single instances' `instance` pointers,
// the handlers' listener lists and other process-wide tables. A process normally runs one app
// and never needs this; a test that drives two apps (two players) switches between them, and
// each app keeps its own copy of every registered static while the other one runs.
//
//   AppStatics::Track(Handler::table);               // once per static, any time
//                                                    (SingleInstance<T> tracks T::instance)
//   AppStatics::Enter(savedOfThisApp);               // before driving an app
//   AppStatics::Leave(savedOfThisApp);               // when the app ends: statics reset
//
// A slot's `take` moves the value out and leaves what a fresh app sees (null, empty); `put`
// puts back a value that `take` returned (null: the fresh value).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class AppStatics {
public:
    using Value = std::shared_ptr<void>;
    struct Slot {
        std::function<Value()> take;
        std::function<void(Value)> put;
    };

    // The values of one app's statics while another app runs.
    class Saved {
    public:
        Saved() = default;
        Saved(const Saved&) = delete;
        Saved& operator=(const Saved&) = delete;
        ~Saved();

    private:
        friend class AppStatics;
        std::map<std::uint64_t, Value> values_;
    };

    // Registers a slot (for state that is not a plain value, such as a listener list); the id
    // unregisters it. A slot registered while an app runs belongs to that app from then on.
    static std::uint64_t Register(Slot slot);
    static void Forget(std::uint64_t id);

    // A plain static value (a pointer, a map): registered once per address.
    template <class T>
    static void Track(T& value) {
        RegisterOnce(&value, Slot{[&value]() -> Value {
                                      auto out = std::make_shared<T>(std::move(value));
                                      value = T{};
                                      return out;
                                  },
                                  [&value](Value saved) {
                                      value = saved ? std::move(*static_cast<T*>(saved.get())) : T{};
                                  }});
    }

    // The same at start-up, for a static defined in a .cpp beside it:
    //   [[maybe_unused]] const bool tracked = AppStatics::Tracked(Handler::table);
    template <class T>
    static bool Tracked(T& value) {
        Track(value);
        return true;
    }

    // Puts the app of `saved` in place: the running app's values go into its own Saved, then
    // the values of `saved` (fresh values for slots it has none of) into the statics.
    static void Enter(Saved& saved);
    // The app of `saved` ends: when it runs, its statics are reset to fresh values; its saved
    // values are dropped.
    static void Leave(Saved& saved);
    static bool IsActive(const Saved& saved);

private:
    static void RegisterOnce(const void* address, Slot slot);
};
