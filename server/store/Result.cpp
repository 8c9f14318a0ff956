/*
 * Checked lookups that throw StoreError instead of reading out of bounds, returning references
 * into the Row or Result that last only while it does.
 */
#include "server/store/Result.h"

#include "server/store/StoreError.h"

namespace server::store {

const Value& Row::operator[](std::size_t index) const {
    if (index >= values_.size())
        throw StoreError("column " + std::to_string(index) + " out of range");
    return values_[index];
}

const Value& Row::operator[](std::string_view column) const {
    // Matching is case-sensitive and the leftmost duplicate wins; values_[i] is unchecked, so each
    // name needs a value.
    for (std::size_t i = 0; i < columns_->size(); ++i)
        if ((*columns_)[i] == column) return values_[i];
    throw StoreError("no column \"" + std::string(column) + "\" in the result");
}

const Row& Result::front() const {
    if (rows_.empty()) throw StoreError("the statement returned no row");
    return rows_.front();
}

}  // namespace server::store
