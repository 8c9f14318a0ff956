#include "client/backend/CreatePlayerHandler.h"


void CreatePlayerHandler::HandleData(const std::string& /*responseData*/) {}
