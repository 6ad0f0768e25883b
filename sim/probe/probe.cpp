// A library with one known export, loaded by name in tests.
extern "C" __attribute__((visibility("default"))) int QnProbe_Add(int a, int b) { return a + b; }
