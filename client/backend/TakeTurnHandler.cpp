#include "client/backend/TakeTurnHandler.h"

ResponseEvent TakeTurnHandler::onTakeTurnResponse;

void TakeTurnHandler::HandleData(const std::string&) {
    // The turn is stored: the reply's content says nothing the game manager needs.
    ResponseData data;
    data.hasErrors = false;
    OnTakeTurnResponse(data);
}

void TakeTurnHandler::OnTakeTurnResponse(const ResponseData& data) { onTakeTurnResponse.Raise(sender, data); }
