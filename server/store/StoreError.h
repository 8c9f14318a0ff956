#pragma once

#include <stdexcept>
#include <string>

namespace server::store {

// Every failure of the storage layer. The transaction it happened in has been rolled back.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message) : std::runtime_error(message) {}
};

// The change lost a race: the database was busy or locked, a serialisable transaction could not
// be ordered, or a row's version was not the expected one. Retrying the whole transaction with
// fresh data may succeed; whether to retry is the caller's choice.
class ConflictError : public StoreError {
public:
    explicit ConflictError(const std::string& message) : StoreError(message) {}
};

// A unique, foreign-key, not-null or check constraint refused the change.
class ConstraintError : public StoreError {
public:
    explicit ConstraintError(const std::string& message) : StoreError(message) {}
};

// The row an operation works on does not exist.
class NotFoundError : public StoreError {
public:
    explicit NotFoundError(const std::string& message) : StoreError(message) {}
};

// The database cannot be reached or cannot take the change now: the connection was lost or
// refused (a restart, a network fault), the server is shutting down or starting up, or the disk
// is full. Nothing of the transaction was kept (a lost commit may still have reached the server);
// the same work may succeed in a moment. `DiskFull()` tells a full disk from the rest.
class UnavailableError : public StoreError {
public:
    explicit UnavailableError(const std::string& message, bool diskFull = false)
        : StoreError(message), diskFull_(diskFull) {}
    bool DiskFull() const { return diskFull_; }

private:
    bool diskFull_;
};

}  // namespace server::store
