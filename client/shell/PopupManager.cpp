/*
 * Each request runs as its own routine: it waits out the popup's delay, then either shows the
 * popup or queues it behind the open one. Closing clears currentPop and starts a second routine
 * that, after a pause, sends the oldest queued record through OpenPop again. currentPop decides
 * between showing and queueing, and the dimmer stays on as long as records wait.
 */
#include "client/shell/PopupManager.h"

#include "client/shell/PopDataComponent.h"
#include "client/time/QB.h"
#include "client/shell/Tweens.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/UIObject.h"

PopupManager::PopupManager() : SingleInstance(this) {}

PopupManager::~PopupManager() = default;

void PopupManager::OpenPop(const PopupData& data) {
    if (!object() || !object()->activeInHierarchy()) {
        device::PlatformLog::Write("PopupManager: popup \"" + data.id + "\" dropped, the popup layer is not active");
        return;
    }
    StartRoutine(OpenPopRoutine(data));
}

ui::UIObject* PopupManager::PopObject(PopupTypes type) const {
    switch (type) {
        case PopupTypes::BASIC: return basicPop;
        case PopupTypes::WON: return wonPop;
        case PopupTypes::LOST: return lostPop;
        case PopupTypes::TURNTAKEN: return turnTakenPop;
        case PopupTypes::PLAYEROPTIONS: return playerOptionsPop;
        case PopupTypes::CREATEPLAYER: return createPlayerPop;
        case PopupTypes::CAMERAGALLERY: return cameraGalleryPop;
        case PopupTypes::LANGUAGE: return languagePop;
        case PopupTypes::UPGRADE: return newVersionPop;
        case PopupTypes::GAMEERROR: return gameErrorPop;
        case PopupTypes::ACHIEVEMENT: return achievementPop;
        case PopupTypes::LEAGUEEXPLAIN: return leagueExplainPop;
        case PopupTypes::LEADERROR: return leadErrorPop;
    }
    return nullptr;
}

// The pointer leads into the component on the popup object, so the next Show of that same object
// overwrites what it points to. After ClosePop the result is null, even while the popup is still
// animating out.
const PopupData* PopupManager::CurrentData() const {
    if (!ui::UIObject::Alive(currentPop)) return nullptr;
    auto* holder = currentPop->GetComponent<PopDataComponent>();
    return holder ? &holder->data : nullptr;
}

void PopupManager::SetDimmer(bool on) {
    if (ui::UIObject::Alive(popupDimmer)) popupDimmer->SetActive(on);
}

engine::Routine PopupManager::OpenPopRoutine(PopupData data) {
    co_await engine::Wait(data.delay);
    // A kind without a popup object shows nothing, and so must not leave the dimmer over
    // the screen: it is checked before the dimmer goes on.
    ui::UIObject* pop = PopObject(data.type);
    if (!ui::UIObject::Alive(pop)) {
        device::PlatformLog::Write("PopupManager: no popup object for kind " + std::to_string(static_cast<int>(data.type)));
        co_return;
    }
    QB::Log("DIM", "11 (" + data.ToJson() + ")");
    SetDimmer(true);
    if (ui::UIObject::Alive(currentPop)) {
        waitingPops.push_back(std::move(data));
        co_return;
    }
    Show(pop, data);
}

void PopupManager::Show(ui::UIObject* pop, const PopupData& data) {
    // currentPop and the record are set before the object is activated, so code that runs on
    // activation already finds its data through CurrentData.
    currentPop = pop;
    auto* holder = pop->GetComponent<PopDataComponent>();
    if (!holder) holder = pop->AddComponent<PopDataComponent>();
    holder->data = data;
    // The object may still be on its way out from its last showing: start it afresh.
    if (pop->activeSelf()) pop->SetActive(false);
    pop->SetAsLastSibling();
    pop->SetActive(true);
}

void PopupManager::ClosePop() {
    if (!ui::UIObject::Alive(currentPop)) {
        device::PlatformLog::Write("PopupManager: ClosePop without an open popup");
        currentPop = nullptr;
        return;
    }
    // AnimationStart toggles, so the state is forced to OPEN to make this run a closing one: the
    // popup shrinks from scale 1 to 0.8.
    if (auto* tween = currentPop->GetComponent<Tweens>()) {
        tween->scale = true;
        tween->scaleStart = {0.8f, 0.8f};
        tween->scaleEnd = {1, 1};
        tween->objectState = Tweens::AniState::OPEN;
        tween->AnimationStart();
    } else {
        currentPop->SetActive(false);
    }
    // With records still waiting the dimmer stays on, so the screen does not flash bright between
    // two popups.
    if (waitingPops.empty()) {
        QB::Log("DIM", "12");
        SetDimmer(false);
    }
    currentPop = nullptr;
    StartRoutine(CheckForWaitingPop());
}

engine::Routine PopupManager::CheckForWaitingPop() {
    co_await engine::Wait(0.5);
    if (waitingPops.empty()) co_return;
    // The routine behind OpenPop holds its own copy of the record, so the front entry can be
    // erased afterwards. If another popup has opened during the pause, the record is queued again
    // at the back before its front entry goes.
    OpenPop(waitingPops.front());
    co_await engine::Wait(0.25);
    if (!waitingPops.empty()) waitingPops.erase(waitingPops.begin());
}
