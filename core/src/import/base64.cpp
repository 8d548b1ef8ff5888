/*
 * Decodes base64 text in the standard alphabet and is strict about it: whitespace and foreign
 * symbols are errors, not skipped. The padding mode only decides which lengths are allowed and how
 * much of the text is data; one loop then decodes both cases.
 */
#include "tessarine/import/base64.hpp"

#include "tessarine/base/format.hpp"

namespace tessarine::import {

namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

Result<std::string> base64_decode(std::string_view text, Base64Padding padding) {
  size_t data_len = text.size();
  if (padding == Base64Padding::Canonical) {
    if (text.size() % 4 != 0) return Error(strfmt("invalid length {}", text.size()));
    size_t pad = 0;
    while (pad < 2 && data_len > 0 && text[data_len - 1] == '=') --data_len, ++pad;
    // Canonical padding fills the last group exactly: two symbols + "==" or three + "=".
    size_t rest = data_len % 4;
    if ((pad == 0 && rest != 0) || (pad == 1 && rest != 3) || (pad == 2 && rest != 2)) {
      return Error("invalid padding");
    }
  } else if (data_len % 4 == 1) {
    // Four symbols carry three bytes, so a single left-over symbol holds 6 bits, too few for a
    // byte. In this mode '=' is not stripped and fails below as an invalid byte.
    return Error(strfmt("invalid length {}", text.size()));
  }

  std::string out;
  out.reserve(data_len / 4 * 3 + 3);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < data_len; ++i) {
    int v = sextet(text[i]);
    if (v < 0) {
      return Error(strfmt("invalid byte {}, offset {}",
                          static_cast<int>(static_cast<unsigned char>(text[i])), i));
    }
    // Old bits shift out at the top of acc, which does no harm: at most the low 12 bits are still
    // needed.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // Bits left over after the last byte must be zero. Unpadded, "TWE" decodes to "Ma", while "TWF"
  // leaves the bits 01 and is refused.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    return Error(strfmt("invalid last symbol {}, offset {}", text[data_len - 1], data_len - 1));
  }
  return out;
}

}  // namespace tessarine::import
