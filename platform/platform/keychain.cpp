/*
 * Stores, creates, loads and erases web credentials in the desktop's secret store through
 * libsecret's blocking calls. Each public function copies its arguments into a closure and hands
 * it to the work pool, where one of the `_now` functions gets the service, searches for the
 * address's items and acts on what it finds. GLib failures are turned into a KeychainError naming
 * the operation at hand, and the result goes back through a future. The closure may run twice, so
 * the `_now` functions start afresh on each call and take the service anew.
 */
#include "platform/keychain.hpp"

// libsecret's headers use "signals" as a field name, which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/work_pool.hpp"

namespace tessarine::platform {

namespace {

// Both the searches and the new items use this schema. With `SECRET_SCHEMA_NONE` libsecret matches
// the schema name as well as the attributes, so a changed name would no longer find the items
// already stored. The null entry ends the attribute list.
const SecretSchema* schema() {
  static const SecretSchema s = {"app.tessarine.Tessarine.InternetPassword",
                                 SECRET_SCHEMA_NONE,
                                 {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

// Owners of the GLib objects an operation makes, released on every path.
struct GErrorOwner {
  // Must be null before a GLib call, which fills it in only on failure. A call that may fail after
  // another failure needs a fresh owner, as in the loops below.
  GError* e = nullptr;
  ~GErrorOwner() {
    if (e) g_error_free(e);
  }
};
struct Items {
  GList* list = nullptr;
  ~Items() { g_list_free_full(list, g_object_unref); }
};
// Holds one reference and gives it up at the end of the scope, so an owner must not be copied: two
// would release the same reference. The functions that return one build it in place from a braced
// list. The table must not be null, unlike the value in `Value`.
struct Attributes {
  GHashTable* table;
  ~Attributes() { g_hash_table_unref(table); }
};
struct Value {
  SecretValue* v;
  ~Value() {
    if (v) secret_value_unref(v);
  }
};

// `e` must not be null. A cancelled call and a store that is still locked both count as the user's
// refusal. Only the two D-Bus errors that say nobody owns the service's name become
// `kKeychainNotAvailable`, the status that makes `off_main_thread` try again; everything else is
// `kKeychainInternal` with GLib's message as the detail.
KeychainError error_of(const GError* e, KeychainOperation op) {
  if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      g_error_matches(e, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
    return KeychainError(KeychainError::UserCanceled{op});
  }
  const int32_t status = g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                                 g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)
                             ? kKeychainNotAvailable
                             : kKeychainInternal;
  return KeychainError(KeychainError::Security{op, status}, e->message ? e->message : "");
}

// The secret store's service, shared by the process (libsecret keeps one).
SecretService* service(KeychainOperation op, std::optional<KeychainError>* failed) {
  GErrorOwner err;
  // The caller receives a reference of its own and must release it; on null, `failed` has been
  // set. The open session is what secrets are transferred over.
  SecretService* s = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &err.e);
  if (!s) *failed = error_of(err.e, op);
  return s;
}

// Leaves the account out, so that a search finds the address's items whatever user name they
// carry.
Attributes address_only(const std::string& address) {
  return {secret_attributes_build(schema(), "server", address.c_str(), nullptr)};
}

// Every item of the address; with `unlock`, locked ones are unlocked first (which may ask the
// user) and their secrets loaded.
std::optional<KeychainError> search(SecretService* s, const std::string& address, bool unlock,
                                    KeychainOperation op, Items* out) {
  Attributes query = address_only(address);
  // Without `SECRET_SEARCH_ALL` libsecret returns a single match, and replacing or erasing would
  // miss the others. Locked items are listed even when no unlock is asked for.
  int flags = SECRET_SEARCH_ALL;
  if (unlock) flags |= SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS;
  GErrorOwner err;
  out->list = secret_service_search_sync(s, schema(), query.table,
                                         static_cast<SecretSearchFlags>(flags), nullptr, &err.e);
  if (err.e) return error_of(err.e, op);
  if (unlock) {
    // An unlock prompt the user dismissed leaves the items locked, without an error.
    for (GList* i = out->list; i; i = i->next) {
      // One item still locked refuses the whole operation, before the caller has changed or read
      // anything. The list stays in `out`, whose owner releases it.
      if (secret_item_get_locked(SECRET_ITEM(i->data)))
        return KeychainError(KeychainError::UserCanceled{op});
    }
  }
  return std::nullopt;
}

// The length is passed explicitly, so a password may contain zero bytes or be empty.
Value secret_of(const std::string& password) {
  return {secret_value_new(password.data(), static_cast<gssize>(password.size()),
                           "application/octet-stream")};
}

// Puts the item in the default collection with the address as its label. Failures are reported as
// `Create` even when `store_now` is the caller.
std::optional<KeychainError> add(SecretService* s, const std::string& address,
                                 const std::string& account, const std::string& password) {
  Attributes attrs = {secret_attributes_build(schema(), "server", address.c_str(), "account",
                                              account.c_str(), nullptr)};
  Value value = secret_of(password);
  GErrorOwner err;
  secret_service_store_sync(s, schema(), attrs.table, SECRET_COLLECTION_DEFAULT, address.c_str(),
                            value.v, nullptr, &err.e);
  if (err.e) return error_of(err.e, KeychainOperation::Create);
  return std::nullopt;
}

KeychainResult<KeychainDone> store_now(const std::string& address, const std::string& account,
                                       const std::string& password) {
  std::optional<KeychainError> failed;
  SecretService* s = service(KeychainOperation::Update, &failed);
  if (!s) return *failed;
  // Declared before `items`, so the items are released first and the service reference last.
  std::unique_ptr<SecretService, decltype(&g_object_unref)> hold(s, g_object_unref);
  Items items;
  // Unlocks first, because the items found are about to be rewritten.
  if (auto e = search(s, address, true, KeychainOperation::Update, &items)) return *e;
  if (!items.list) {
    if (auto e = add(s, address, account, password)) return *e;
    return KeychainDone{};
  }
  Attributes attrs = {secret_attributes_build(schema(), "server", address.c_str(), "account",
                                              account.c_str(), nullptr)};
  Value value = secret_of(password);
  // Every item of the address gets the same account and password. The first failure ends the loop,
  // and items handled before it keep their new contents.
  for (GList* i = items.list; i; i = i->next) {
    GErrorOwner err;
    if (!secret_item_set_attributes_sync(SECRET_ITEM(i->data), schema(), attrs.table, nullptr,
                                         &err.e) ||
        !secret_item_set_secret_sync(SECRET_ITEM(i->data), value.v, nullptr, &err.e)) {
      return error_of(err.e, KeychainOperation::Update);
    }
  }
  return KeychainDone{};
}

KeychainResult<bool> create_now(const std::string& address, const std::string& account,
                                const std::string& password) {
  std::optional<KeychainError> failed;
  SecretService* s = service(KeychainOperation::Create, &failed);
  if (!s) return *failed;
  std::unique_ptr<SecretService, decltype(&g_object_unref)> hold(s, g_object_unref);
  Items items;
  // Searches without unlocking: only the existence of an item matters here, so the user isn't
  // asked to unlock one that will be left alone.
  if (auto e = search(s, address, false, KeychainOperation::Create, &items)) return *e;
  if (items.list) return false;
  if (auto e = add(s, address, account, password)) return *e;
  return true;
}

KeychainResult<std::optional<Credentials>> load_now(const std::string& address) {
  std::optional<KeychainError> failed;
  SecretService* s = service(KeychainOperation::Read, &failed);
  if (!s) return *failed;
  std::unique_ptr<SecretService, decltype(&g_object_unref)> hold(s, g_object_unref);
  Items items;
  if (auto e = search(s, address, true, KeychainOperation::Read, &items)) return *e;
  // An address without an item is a success holding an empty optional, not an error.
  if (!items.list) return std::optional<Credentials>();
  // With several items for the address, the first in the list answers.
  auto* item = SECRET_ITEM(items.list->data);
  Attributes attrs = {secret_item_get_attributes(item)};
  const auto* account = static_cast<const char*>(g_hash_table_lookup(attrs.table, "account"));
  if (!account)
    return KeychainError(KeychainError::InvalidResponse{"account was missing from keychain item"});
  Value value = {secret_item_get_secret(item)};
  if (!value.v)
    return KeychainError(KeychainError::InvalidResponse{"password was missing from keychain item"});
  gsize length = 0;
  // `bytes` belongs to `value`, so they are copied into the QByteArray before it goes out of
  // scope. Using `length` keeps zero bytes inside the password.
  const gchar* bytes = secret_value_get(value.v, &length);
  Credentials out;
  out.account = QString::fromUtf8(account);  // invalid UTF-8 becomes U+FFFD
  out.password = QByteArray(bytes, static_cast<qsizetype>(length));
  return std::optional<Credentials>(std::move(out));
}

KeychainResult<KeychainDone> erase_now(const std::string& address) {
  std::optional<KeychainError> failed;
  SecretService* s = service(KeychainOperation::Delete, &failed);
  if (!s) return *failed;
  std::unique_ptr<SecretService, decltype(&g_object_unref)> hold(s, g_object_unref);
  Items items;
  if (auto e = search(s, address, true, KeychainOperation::Delete, &items)) return *e;
  if (!items.list) {
    return KeychainError(KeychainError::Security{KeychainOperation::Delete, kKeychainItemNotFound});
  }
  // Stops at the first failure; items deleted before it stay deleted.
  for (GList* i = items.list; i; i = i->next) {
    GErrorOwner err;
    if (!secret_item_delete_sync(SECRET_ITEM(i->data), nullptr, &err.e)) {
      return error_of(err.e, KeychainOperation::Delete);
    }
  }
  return KeychainDone{};
}

// True only for a `Security` error with the not-available status. A cancelled prompt or an invalid
// response is final and isn't tried again, so the user isn't prompted a second time.
template <typename T>
bool store_went_away(const KeychainResult<T>& result) {
  if (result.ok()) return false;
  const auto* security = result.error().security();
  return security && security->status == kKeychainNotAvailable;
}

// Runs `work` on the desktop services' pool; the arguments were copied into it before. libsecret
// keeps its connection to the store for the whole process: when the store has been restarted since,
// that connection is dropped and the operation is tried once more on a new one.
template <typename T, typename Work>
QFuture<T> off_main_thread(Work work) {
  // QPromise can only be moved, while the pool's task has to be copyable, so the closure shares it
  // through a pointer.
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  platform_work_pool().start([promise, work = std::move(work)]() mutable {
    T result = work();
    if (store_went_away(result)) {
      // After this the next `service` call makes a new connection. The second result stands, even
      // if the store is still not available.
      secret_service_disconnect();
      result = work();
    }
    promise->addResult(std::move(result));
    promise->finish();
  });
  return future;
}

}  // namespace

QFuture<KeychainResult<KeychainDone>> store_credentials(const QString& address,
                                                        const QString& account,
                                                        const QByteArray& password) {
  return off_main_thread<KeychainResult<KeychainDone>>(
      [a = address.toStdString(), u = account.toStdString(), p = password.toStdString()] {
        return store_now(a, u, p);
      });
}

QFuture<KeychainResult<bool>> create_credentials(const QString& address, const QString& account,
                                                 const QByteArray& password) {
  return off_main_thread<KeychainResult<bool>>(
      [a = address.toStdString(), u = account.toStdString(), p = password.toStdString()] {
        return create_now(a, u, p);
      });
}

QFuture<KeychainResult<std::optional<Credentials>>> load_credentials(const QString& address) {
  return off_main_thread<KeychainResult<std::optional<Credentials>>>(
      [a = address.toStdString()] { return load_now(a); });
}

QFuture<KeychainResult<KeychainDone>> erase_credentials(const QString& address) {
  return off_main_thread<KeychainResult<KeychainDone>>(
      [a = address.toStdString()] { return erase_now(a); });
}

}  // namespace tessarine::platform
