#pragma once
// One achievement as the server reports it.

#include <string>

class AchivementData {
public:
    std::string id;
    std::string status;

    bool operator==(const AchivementData&) const = default;
};
