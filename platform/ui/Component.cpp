/*
 * Passes enabling and routine calls on to the owning object; without one the flag is still stored,
 * a start returns an empty handle and the stops do nothing.
 */
#include "platform/ui/Component.h"

#include "platform/ui/UIObject.h"

namespace ui {

void Component::SetEnabled(bool enabled) {
    // Setting the same value again causes no refresh.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->RefreshComponents();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && !object_->destroyed() && object_->activeInHierarchy();
}

engine::RoutineHandle Component::StartRoutine(engine::Routine routine) {
    return object_ ? object_->StartRoutine(std::move(routine)) : engine::RoutineHandle{};
}

void Component::StopRoutine(engine::RoutineHandle handle) {
    if (object_) object_->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (object_) object_->StopAllRoutines();
}

}  // namespace ui
