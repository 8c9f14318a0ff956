#include "client/leaderboards/LeaderboardComponent.h"

#include "client/shell/ColorChanger.h"
#include "client/shell/Palette.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <cctype>

std::string LeaderboardComponent::GroupDigits(long long value) {
    const bool negative = value < 0;
    const std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(value)
                                                       : static_cast<unsigned long long>(value));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string LeaderboardComponent::FlagResource(const std::string& country) {
    if (country.empty()) return {};
    std::string code = country;
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "Flags/" + code;
}

namespace {
std::string InitialOf(const std::string& name) {
    if (name.empty()) return "?";
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(name[0]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    std::string first = name.substr(0, length);
    if (length == 1) first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    return first;
}
}  // namespace

void LeaderboardComponent::UseScheme(bool dark) {
    auto pick = [dark](const SchemeColor& c) { return dark ? c.dark : c.light; };
    me = pick(palette::secondaryFill);
    notMe = pick(palette::surface);
    medalColors[0] = StyleManager::Hex(0xF2B43A);
    medalColors[1] = StyleManager::Hex(0xC9CED6);
    medalColors[2] = StyleManager::Hex(0xE5484D);
    plainMedal = pick(palette::raised);
    plainText = pick(palette::secondaryText);
    ink = pick(palette::text);
    avatarFill = pick(palette::secondaryFill);
}

void LeaderboardComponent::SetData(const LeaderboardData& data, const std::string& userId) {
    UseScheme(ColorChanger::DarkScheme());
    leadData = data;
    if (profilePicture) profilePicture->SetActive(false);  // pictures come with the profile pictures
    if (initial) initial->text = InitialOf(data.name);

    if (playerName) playerName->text = data.name;
    if (rank) rank->text = std::to_string(data.rank);
    if (score) score->text = GroupDigits(data.score);
    if (flag) {
        flag->sprite = FlagResource(data.country.value_or(""));
        flag->object()->SetActive(!flag->sprite.empty());
    }
    const bool medalled = data.rank >= 1 && data.rank <= 3;
    if (medal) medal->color = medalled ? medalColors[data.rank - 1] : plainMedal;
    // Ink on the gold and silver medals, white on the bronze one.
    if (rank) rank->color = !medalled ? plainText : data.rank == 3 ? StyleManager::Hex(0xFFFFFF) : StyleManager::Hex(0x1D2330);
    if (playerName) playerName->color = ink;
    if (score) score->color = ink;
    const bool mine = !userId.empty() && data.playerId == userId;
    if (background) background->color = mine ? me : notMe;
    if (avatar) avatar->color = mine ? notMe : avatarFill;  // the disc stands out on the own row's fill
    if (stripe) stripe->object()->SetActive(mine);
}
