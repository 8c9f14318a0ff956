#pragma once

#include <optional>
#include <string>

#include "server/service/HttpResponse.h"

namespace server {

// The status line and header fields of an answer, as one block of text ending in the blank
// line, byte for byte what Beast's serializer writes for the same answer (the network threads
// write it and the body with one gather write). nullopt for the rare answers whose head Beast
// would shape differently (a header of the answer's own that clashes with a fixed one or with
// Connection, a value with surrounding white space, a status that carries no body): those go
// through Beast.
std::optional<std::string> ResponseHead(const HttpResponse& response, unsigned version, bool keepAlive);

}  // namespace server
