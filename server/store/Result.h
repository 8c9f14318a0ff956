#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Value.h"

namespace server::store {

// One row of a result; columns by index or by name (the name as the statement gives it, so
// alias computed columns: "SELECT count(*) AS n").
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

    std::size_t size() const { return values_.size(); }
    // Both throw StoreError for an index or name the row does not have.
    const Value& operator[](std::size_t index) const;
    const Value& operator[](std::string_view column) const;
    const std::vector<std::string>& Columns() const { return *columns_; }

private:
    std::shared_ptr<const std::vector<std::string>> columns_;
    std::vector<Value> values_;
};

// The rows a statement returned and the number of rows it inserted, updated or deleted.
class Result {
public:
    Result() = default;
    Result(std::vector<Row> rows, std::int64_t affected) : rows_(std::move(rows)), affected_(affected) {}

    std::int64_t Affected() const { return affected_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const Row& operator[](std::size_t index) const { return rows_.at(index); }
    // Throws StoreError when there is no row.
    const Row& front() const;
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

private:
    std::vector<Row> rows_;
    std::int64_t affected_ = 0;
};

}  // namespace server::store
