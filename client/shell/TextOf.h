#pragma once
// The text of a key in the player's language; the key itself while the tables lack it, so a
// missing text shows as its key instead of an empty button.

#include <string>

std::string TextOf(const std::string& key);
