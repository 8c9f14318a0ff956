#include "client/time/QB.h"

void QB::Log(std::string_view /*prefix*/, std::string_view /*logText*/) {}
