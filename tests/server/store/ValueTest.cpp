/*
 * Checks the conversions of Value without a database: text to number and back, errors for
 * malformed or null input, and the accessors that accept null.
 */
#include "server/store/Store.h"

#include <gtest/gtest.h>

namespace server::store {
namespace {

TEST(ValueTest, ConvertsBetweenTextAndNumberAndRefusesNull) {
    EXPECT_EQ(Value("42").AsInt(), 42);
    EXPECT_EQ(Value(-7).AsText(), "-7");
    // Needs more than 32 bits, so narrowing anywhere would lose it.
    EXPECT_EQ(Value(std::int64_t{1} << 62).AsInt(), std::int64_t{1} << 62);
    EXPECT_TRUE(Value(true).AsBool());
    EXPECT_THROW(Value("4x").AsInt(), StoreError);
    EXPECT_THROW(Value("").AsInt(), StoreError);
    EXPECT_THROW(Value().AsText(), StoreError);
    EXPECT_EQ(Value().AsOptionalText(), std::nullopt);
    EXPECT_EQ(Value(std::optional<std::string>()).IsNull(), true);
    EXPECT_EQ(Value(std::optional<std::string>("")).AsText(), "");
    EXPECT_EQ(Value().TextOr("x"), "x");
}

}  // namespace
}  // namespace server::store
