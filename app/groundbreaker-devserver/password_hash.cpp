/*
 * Turns passwords into salted PBKDF2 strings, checks passwords against such strings, and supplies
 * random and SHA-256 hex. Hashing and checking share one derivation, so the same password, salt
 * and round count give the same 32 bytes; salt and count travel inside the stored string. Failures
 * come back as "" or false, so a caller must test a new hash for "" before storing it.
 */
#include "app/groundbreaker-devserver/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <vector>

namespace devserver {
namespace {

// The salt takes 32 hex digits and the hash 64. VerifyPassword() accepts a salt of another length
// but not a hash of another length, so changing kHashBytes would lock out existing accounts.
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMaxIterations = 10'000'000;

std::string ToHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0f]);
    }
    return out;
}

// Accepts both letter cases: "3F" becomes 3 * 16 + 15 = 63. Empty input succeeds with no bytes, so
// callers check the size themselves. On false, `out` may hold the bytes read so far.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

bool Derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations, unsigned char* out,
            int outSize) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), outSize, out) == 1;
}

}  // namespace

std::string RandomHex(int bytes) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes));
    if (bytes <= 0 || RAND_bytes(buffer.data(), bytes) != 1) return {};
    return ToHex(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return ToHex(digest, sizeof digest);
}

std::string HashPassword(std::string_view password, int iterations) {
    // The same limits as in VerifyPassword(), so no hash is made that could not be checked later.
    if (iterations < 1 || iterations > kMaxIterations) return {};
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1) return {};
    unsigned char hash[kHashBytes];
    if (!Derive(password, salt, iterations, hash, kHashBytes)) return {};
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
           ToHex(hash, kHashBytes);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    // pbkdf2-sha256$ROUNDS$SALT$HASH
    constexpr std::string_view kPrefix = "pbkdf2-sha256$";
    // substr() shortens the range when `stored` is shorter than the prefix, so a short value fails
    // the comparison instead of throwing.
    if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
    stored.remove_prefix(kPrefix.size());
    const std::size_t first = stored.find('$');
    if (first == std::string_view::npos) return false;
    const std::size_t second = stored.find('$', first + 1);
    if (second == std::string_view::npos) return false;
    int iterations = 0;
    const std::string_view rounds = stored.substr(0, first);
    const auto parsed = std::from_chars(rounds.data(), rounds.data() + rounds.size(), iterations);
    // The whole field must be a number: "600000x" stops at the x and is refused, and a value too
    // large for int sets an error.
    if (parsed.ec != std::errc() || parsed.ptr != rounds.data() + rounds.size()) return false;
    if (iterations < 1 || iterations > kMaxIterations) return false;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    if (!FromHex(stored.substr(first + 1, second - first - 1), salt) || salt.empty()) return false;
    if (!FromHex(stored.substr(second + 1), expected) || expected.size() != kHashBytes) return false;
    unsigned char actual[kHashBytes];
    if (!Derive(password, salt, iterations, actual, kHashBytes)) return false;
    // Reads exactly kHashBytes from both buffers, which the size check on `expected` makes valid.
    return CRYPTO_memcmp(actual, expected.data(), kHashBytes) == 0;
}

}  // namespace devserver
