#pragma once
// The gateway to the backend: every script call goes out through CallCloudScript, and every
// outcome comes back through one event whose only listener, the router, hands each successful
// reply by script name to its handler. Also the real-time channel and two direct calls.
// Main thread only.

#include "client/time/SingleInstance.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/ResponseData.h"
#include "client/backend/ResponseEvent.h"
#include "client/backend/ScriptRefusal.h"
#include "client/time/Signal.h"
#include "core/Game.h"
#include "core/GameSmall.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BCConfig;
struct RTTMatchStatus;  // a match status object as read from an event (RTTMatchStatus.h)

namespace cloud {
class BackendClient;
}

class BrainCloudInterface : public SingleInstance<BrainCloudInterface> {
public:
    static cloud::BackendClient* _bc;  // taken from the BCConfig at start

    bool isRTTEnabled = false;  // from the first enableRTT until the channel is off
    // The last script call reached nobody (no answer: the service or the network is gone); the
    // next answer of the service, a refusal too, clears it. The screens show it in their header.
    bool serviceUnreachable = false;

    // The real-time events, raised for the layers above, which decide what they show.
    // UpdateGame raises onOpenMatchStatus first (the holder of the open match applies the
    // status to it with ApplyStatus and ApplySummary, and the game view opens its popups), then
    // updates the games list. Every asynchronous-match frame with data ends with onMatchFrame
    // (the status is null when the frame has none): the game view and the lobby react there.
    static Signal<const std::string&, const RTTMatchStatus&> onOpenMatchStatus;
    static Signal<const std::string&, const RTTMatchStatus*> onMatchFrame;
    // Frames may have been lost (the channel was mended, or the service's RESYNC): the games
    // list is being read again; the holder of the open match reads it again with ReadMatch.
    static Signal<> onFramesLost;
    // Reads a match again ("read/getGameData"); its answer comes as any read's does
    // (GameDataHandler::onMatchRead, then onGameDataResponse).
    static void ReadMatch(const std::string& ownerId, const std::string& matchId);
    static void ApplyStatus(core::Game& game, const RTTMatchStatus& status);
    static void ApplySummary(core::GameSmall& entry, const RTTMatchStatus& status);

    // The main view's refreshes, set by the app once the main view exists:
    // MainViewController.RefreshInvites() and RefreshList().
    std::function<void()> refreshInvites;
    std::function<void()> refreshList;

    // Sets `instance`, takes the client of `config` (none when it is null) and subscribes the
    // router. The destructor undoes all three.
    explicit BrainCloudInterface(BCConfig* config);
    ~BrainCloudInterface();
    BrainCloudInterface(const BrainCloudInterface&) = delete;
    BrainCloudInterface& operator=(const BrainCloudInterface&) = delete;

    // Fire and forget: the outcome arrives later through the router.
    static void CallCloudScript(const std::string& scriptName, const CloudScriptData& dataObject);
    // The same call, and then `done` with whether it succeeded (after the router has run), for
    // the callers that must tell the player when a call whose reply is not routed failed.
    using ScriptDone = std::function<void(bool succeeded)>;
    static void CallCloudScript(const std::string& scriptName, const CloudScriptData& dataObject, ScriptDone done);
    static void OnCloudResponse(const ResponseData& data);
    static ResponseEvent::Token SubscribeCloudResponse(ResponseListener listener);
    static void UnsubscribeCloudResponse(ResponseEvent::Token token);
    // What a failed call's response carries (its script, status, reason code and message); none
    // for a success.
    static std::optional<ScriptFailure> FailureOf(const ResponseData& response);

    bool IsAuthenticated() const;
    std::string AuthenticationType() const;
    void TestAchievement(const std::vector<std::string>& achievements);
    void RegisterForBCPush(const std::string& deviceToken);

    // The real-time channel. A channel that the client library gives up (its opening failed, or
    // it dropped and could not be brought back) counts as off, so the turn controller's periodic
    // check enables it again.
    void enableRTT();
    void disableRTT();
    void onRTTEnabled(const std::string& responseData, void* cbPostObject);
    void onRTTFailure(int status, int reasonCode, const std::string& responseData, void* cbPostObject);
    void RTTMatchCallback(const std::string& json);
    void RTTEventCallback(const std::string& json);
    void SendEventRTT(const std::string& opponent, const std::string& eventType, const std::string& eventJson);

    // The router: the gateway's own listener on the response event.
    static void RouteCloudResponse(const ResponseData& data);
    // The handler entry point for a script name (exact, case-sensitive), or null.
    using EntryPoint = void (*)(const std::string& responseData);
    static EntryPoint FindRoute(const std::string& scriptName);

private:
    static void NoteServiceReached(bool reached);

    static ResponseEvent onCloudResponse;

    BCConfig* bCConfig = nullptr;
    ResponseEvent::Token routerToken_ = 0;
    // Applies a match status object to the open match and the games list, with the popups of
    // the game view.
    void UpdateGame(const std::string& matchId, const RTTMatchStatus& status);
    void onRTTClosed();
    void onRTTReopened();
    // Reads the games list again after frames may have been lost and raises onFramesLost.
    void ReReadAfterLostFrames();

    // Guards callbacks that arrive after this object is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
