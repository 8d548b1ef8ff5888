#pragma once
// The error of the credential store's operations, with the text a user sees and the form shown
// when debugging. `Security` carries a status number in the keychain's own numbering, so that
// callers can tell "no such item" (-25300) from other refusals.

#include <cstdint>
#include <string>
#include <variant>

namespace tessarine::platform {

enum class KeychainOperation { Read = 0, Update = 1, Create = 2, Delete = 3 };

const char* operation_name(KeychainOperation operation);

// Status numbers with a meaning of their own.
inline constexpr int32_t kKeychainItemNotFound = -25300;
inline constexpr int32_t kKeychainDuplicateItem = -25299;
inline constexpr int32_t kKeychainUserCanceled = -128;
// No credential store answers on the session bus.
inline constexpr int32_t kKeychainNotAvailable = -25291;
// The credential store failed in a way of its own (its message is in `detail`).
inline constexpr int32_t kKeychainInternal = -2070;

class KeychainError {
 public:
  struct UserCanceled {
    KeychainOperation operation;
  };
  struct Security {
    KeychainOperation operation;
    int32_t status;
  };
  struct InvalidResponse {
    std::string message;
  };

  KeychainError(UserCanceled v) : v_(v) {}
  KeychainError(Security v, std::string detail = {}) : v_(v), detail_(std::move(detail)) {}
  KeychainError(InvalidResponse v) : v_(std::move(v)) {}

  // "Keychain access was cancelled.", "keychain Update failed with OSStatus -25300", ...
  std::string text() const;
  // "UserCanceled { operation: Read }", "InvalidResponse(\"...\")", ...
  std::string debug() const;
  // What the credential store said, when it said more than a status; never a secret.
  const std::string& detail() const { return detail_; }

  const std::variant<UserCanceled, Security, InvalidResponse>& value() const { return v_; }
  bool is_user_canceled() const { return std::holds_alternative<UserCanceled>(v_); }
  const Security* security() const { return std::get_if<Security>(&v_); }

 private:
  std::variant<UserCanceled, Security, InvalidResponse> v_;
  std::string detail_;
};

// A value or a KeychainError.
template <typename T>
class KeychainResult {
 public:
  KeychainResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  KeychainResult(KeychainError error) : v_(std::in_place_index<1>, std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  const T& value() const { return std::get<0>(v_); }
  const KeychainError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, KeychainError> v_;
};

// Success without a value.
struct KeychainDone {};

}  // namespace tessarine::platform
