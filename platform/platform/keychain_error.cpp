/*
 * Turns a KeychainError into its user-facing sentence or its debugging form by testing which
 * alternative the variant holds; neither includes `detail()`, which callers read separately.
 */
#include "platform/keychain_error.hpp"

#include "tessarine/base/format.hpp"

namespace tessarine::platform {

const char* operation_name(KeychainOperation operation) {
  switch (operation) {
    case KeychainOperation::Read:
      return "Read";
    case KeychainOperation::Update:
      return "Update";
    case KeychainOperation::Create:
      return "Create";
    case KeychainOperation::Delete:
      return "Delete";
  }
  // Reached only by a number outside the enum, for instance from a cast.
  return "Read";
}

std::string KeychainError::text() const {
  if (std::holds_alternative<UserCanceled>(v_)) return "Keychain access was cancelled.";
  if (const auto* s = std::get_if<Security>(&v_)) {
    return strfmt("keychain {} failed with OSStatus {}", operation_name(s->operation), s->status);
  }
  // The last alternative is taken without a test, so a fourth one added to the variant would make
  // `std::get` throw here and in `debug`.
  return "invalid keychain response: " + std::get<InvalidResponse>(v_).message;
}

std::string KeychainError::debug() const {
  if (const auto* c = std::get_if<UserCanceled>(&v_)) {
    return strfmt("UserCanceled { operation: {} }", operation_name(c->operation));
  }
  if (const auto* s = std::get_if<Security>(&v_)) {
    return strfmt("Security { operation: {}, status: {} }", operation_name(s->operation),
                  s->status);
  }
  return "InvalidResponse(\"" + std::get<InvalidResponse>(v_).message + "\")";
}

}  // namespace tessarine::platform
