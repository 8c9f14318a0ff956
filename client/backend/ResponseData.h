#pragma once
// The result record of a script call (from the gateway) and of every handler event.

#include <any>
#include <cstdint>
#include <string>
#include <vector>

class ResponseData {
public:
    std::vector<std::string> dataStrings;  // declared; never filled nor read
    std::vector<std::int32_t> dataInts;    // declared; never filled nor read
    std::vector<float> dataFloats;         // declared; never filled nor read
    std::vector<bool> dataBooleans;        // declared; never filled nor read
    bool hasErrors = false;                // the script call failed
    std::string responseData;              // the raw reply (gateway), or "" or a marker (handlers)
    std::string scriptName;                // the script's name (set by the gateway)
    std::string requestData;               // the call's arguments as sent (set by the gateway)
    // The handler's payload by position (empty = none); what each position holds is fixed per
    // handler, e.g. a std::vector<GameSmall> or a Game, read back with std::any_cast.
    std::vector<std::any> dataArray;
};
