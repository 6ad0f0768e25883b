// Where the source tree and the test data are, for tests that read files of
// the tree. Every test file gets this header through the tests' precompiled
// header; the folders live in one small file generated per build folder
// (QnTestPaths), not in the compile line of every test, so that a clone in
// another folder reuses the compiled tests from the compiler cache.
#pragma once

namespace qn::test {
extern const char* const kSourceDir;
extern const char* const kDataDir;
}  // namespace qn::test

#define QN_SOURCE_DIR (::qn::test::kSourceDir)
#define QN_TEST_DATA_DIR (::qn::test::kDataDir)
