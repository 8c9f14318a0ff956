#pragma once
// A weak handle to a UIObject (or one of its components) that code may keep across frames.
// It reads as empty from the moment the object is destroyed (Destroy is called), even
// though the memory is released only at the end of the frame.

#include <memory>

namespace ui {

class UIObject;

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const UIObject* object);  // NOLINT: implicit on purpose, `ObjectRef r = tile;`

    UIObject* Get() const {
        auto token = token_.lock();
        return token ? *token : nullptr;
    }
    UIObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    void Reset() { token_.reset(); }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }

private:
    std::weak_ptr<UIObject*> token_;
};

// A component pointer that is valid while its object lives.
template <typename T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component);  // defined in Component.h
    T* Get() const { return object_.Alive() ? component_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }

private:
    ObjectRef object_;
    T* component_ = nullptr;
};

}  // namespace ui
