#pragma once

#include <string>
#include <string_view>

namespace devserver {

// Work factor of new password hashes (PBKDF2-HMAC-SHA256 rounds). Stored with each hash, so it can be
// raised later without breaking accounts made earlier.
inline constexpr int kDefaultPasswordIterations = 600000;

// Hashes a password with a fresh random 16-byte salt. The result reads
// "pbkdf2-sha256$ROUNDS$SALT_HEX$HASH_HEX" and is all that is stored; "" when hashing failed.
std::string HashPassword(std::string_view password, int iterations = kDefaultPasswordIterations);

// True when the password matches a stored hash (compared in constant time). A malformed stored value
// never matches.
bool VerifyPassword(std::string_view password, std::string_view stored);

// Hex of `bytes` bytes from the system's secure random source; "" if it is unavailable.
std::string RandomHex(int bytes);

// Lower-case hex SHA-256 of the text. Tokens are stored only in this form.
std::string Sha256Hex(std::string_view text);

}  // namespace devserver
