// Password records: a password is never kept or written in clear. What the
// settings files hold is "$pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
// (PBKDF2-HMAC-SHA256, 16 random salt bytes, 32-byte hash); any other text
// on a password line is a clear password left by an older file.
#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr int kPasswordHashIterations = 100000;
inline constexpr const char* kPasswordHashPrefix = "$pbkdf2-sha256$";

// The iterations new records get: kPasswordHashIterations, unless a fuzz
// target lowered them so that each of its inputs stays short. A record
// keeps its own count, so checking one is not affected.
int PasswordHash_NewRecordIterations();
void PasswordHash_SetIterationsForFuzzing(int iterations);

// A new record for `password` with fresh random salt; empty when the
// system's random source or the hash fails.
std::string PasswordHash_Make(std::string_view password, int iterations = PasswordHash_NewRecordIterations());
// True when the text is a well-formed record (iterations within the bound
// that keeps one check short, hex fields of the right lengths).
bool PasswordHash_IsRecord(std::string_view text);
// True when `typed` hashes to the record; compares in constant time. A
// malformed record matches nothing.
bool PasswordHash_Verify(std::string_view typed, std::string_view record);
// Overwrites the text's characters before it is dropped.
void PasswordHash_Wipe(std::string& text);

}  // namespace app
