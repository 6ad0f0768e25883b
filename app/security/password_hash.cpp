// PBKDF2 records on the system's libcrypto.
#include "security/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace app {
namespace {

constexpr size_t kSaltBytes = 16, kHashBytes = 32;
// A record from a file decides how long a check takes: far above what we
// write, far below what would freeze the prompt.
constexpr long kMaxIterations = 10'000'000;

// The fields of a parsed record. They may be used only after Parse has returned true; a failed
// parse can leave them partly filled.
struct Record {
  long iterations = 0;
  std::vector<unsigned char> salt, hash;
};

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    // High half first: the byte 0xa7 becomes "a7", the order in which Unhex reads it back.
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unhex(std::string_view text, size_t bytes, std::vector<unsigned char>* out) {
  // The exact length keeps the indexing below within the text: 32 digits for the 16 salt bytes, 64
  // for the hash.
  if (text.size() != 2 * bytes) return false;
  out->resize(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    (*out)[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return true;
}

bool Parse(std::string_view text, Record* record) {
  const std::string_view prefix = kPasswordHashPrefix;
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  size_t d1 = text.find('$');
  // One to eight digits are enough for kMaxIterations, and they keep the sum below at 99,999,999
  // or less, so it cannot overflow.
  if (d1 == std::string_view::npos || d1 == 0 || d1 > 8) return false;
  long iterations = 0;
  for (char c : text.substr(0, d1)) {
    if (c < '0' || c > '9') return false;
    iterations = iterations * 10 + (c - '0');
  }
  if (iterations < 1 || iterations > kMaxIterations) return false;
  std::string_view rest = text.substr(d1 + 1);
  size_t d2 = rest.find('$');
  if (d2 == std::string_view::npos) return false;
  record->iterations = iterations;
  // A further '$' needs no test of its own: it falls into the hash field, where the length or
  // HexDigit refuses it.
  return Unhex(rest.substr(0, d2), kSaltBytes, &record->salt) && Unhex(rest.substr(d2 + 1), kHashBytes, &record->hash);
}

// The casts lose nothing because both callers have already bounded the password's length and the
// iterations.
bool Derive(std::string_view password, const unsigned char* salt, long iterations, unsigned char* out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(kSaltBytes),
                           static_cast<int>(iterations), EVP_sha256(), static_cast<int>(kHashBytes), out) == 1;
}

// Read by the default argument of PasswordHash_Make at each call, so a change applies from the
// next record on.
std::atomic<int> gNewRecordIterations{kPasswordHashIterations};

}  // namespace

int PasswordHash_NewRecordIterations() { return gNewRecordIterations.load(); }
void PasswordHash_SetIterationsForFuzzing(int iterations) { gNewRecordIterations.store(iterations); }

std::string PasswordHash_Make(std::string_view password, int iterations) {
  if (iterations < 1 || iterations > kMaxIterations || password.size() > 0x7fffffff) return {};
  unsigned char salt[kSaltBytes], hash[kHashBytes];
  // Fresh salt gives two records of the same password different text, so a password can be checked
  // only through PasswordHash_Verify, not by comparing records.
  if (RAND_bytes(salt, sizeof salt) != 1 || !Derive(password, salt, iterations, hash)) return {};
  std::string record = std::string(kPasswordHashPrefix) + std::to_string(iterations) + "$" + Hex(salt, sizeof salt) +
                       "$" + Hex(hash, sizeof hash);
  OPENSSL_cleanse(hash, sizeof hash);
  return record;
}

bool PasswordHash_IsRecord(std::string_view text) {
  Record record;
  // Parses the whole text, so a clear password that merely begins with the prefix is not taken for
  // a record.
  return Parse(text, &record);
}

bool PasswordHash_Verify(std::string_view typed, std::string_view record) {
  Record r;
  if (!Parse(record, &r) || typed.size() > 0x7fffffff) return false;
  unsigned char hash[kHashBytes];
  if (!Derive(typed, r.salt.data(), r.iterations, hash)) return false;
  const bool same = CRYPTO_memcmp(hash, r.hash.data(), kHashBytes) == 0;
  OPENSSL_cleanse(hash, sizeof hash);
  return same;
}

void PasswordHash_Wipe(std::string& text) {
  // OPENSSL_cleanse is used because a compiler may drop an ordinary overwrite of memory that is
  // not read again. It must come before clear(), which sets the size to 0.
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

}  // namespace app
