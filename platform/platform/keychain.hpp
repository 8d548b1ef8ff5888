#pragma once
// Credentials (a user name and a password) for a web address, kept in the desktop's secret
// store through libsecret: one item per address, found by the address exactly as the caller
// gives it. Each operation runs on the thread pool (the store may have to ask the user to
// unlock it) and answers through a future. Passwords are bytes; no operation logs anything.

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <optional>

#include "platform/keychain_error.hpp"

namespace tessarine::platform {

struct Credentials {
  QString account;
  QByteArray password;
};

// Replaces the address's user name and password, or adds an item when it has none. A failure of
// the add reports `Create`, a failure of the replacement `Update`.
QFuture<KeychainResult<KeychainDone>> store_credentials(const QString& address,
                                                        const QString& account,
                                                        const QByteArray& password);
// Adds an item only: true when added, false when the address has one already (left unchanged).
QFuture<KeychainResult<bool>> create_credentials(const QString& address, const QString& account,
                                                 const QByteArray& password);
// None when the address has no item.
QFuture<KeychainResult<std::optional<Credentials>>> load_credentials(const QString& address);
// Removes every item of the address; an address without one is an error (-25300).
QFuture<KeychainResult<KeychainDone>> erase_credentials(const QString& address);

}  // namespace tessarine::platform
