/*
 * Converts a player search reply into SearchData records and passes them to listeners as one
 * payload. Nothing is stored here; the event is the only output.
 */
#include "client/backend/SearchPlayersListHandler.h"

#include "client/backend/ReplyJson.h"
#include "client/backend/SearchData.h"
#include "client/time/QB.h"
#include "platform/device/PlatformLog.h"

#include <any>
#include <vector>

ResponseEvent SearchPlayersListHandler::onSearchPlayersResponse;

void SearchPlayersListHandler::HandleData(const std::string& responseData) {
    std::vector<SearchData> hits;
    try {
        const reply::Json r = reply::Response(responseData);
        // The matches sit under a further "data" inside the response. One element that fails to
        // convert drops all hits, while an empty list still raises the event.
        for (const reply::Json& element : reply::List(reply::Member(reply::Member(r, "data"), "matches"), "\"matches\"")) {
            hits.push_back(SearchDataFromJson(element));
            QB::Log("SEARCH", reply::Dump(ToJson(hits.back())));
        }
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("SearchPlayersListHandler: the reply is dropped: ") + e.what());
        return;
    }
    ResponseData data;
    data.hasErrors = false;
    // Listeners read position 0 as std::vector<SearchData>.
    data.dataArray = {std::any(std::move(hits))};
    OnSearchPlayersResponse(data);
}

void SearchPlayersListHandler::OnSearchPlayersResponse(const ResponseData& data) { onSearchPlayersResponse.Raise(sender, data); }
