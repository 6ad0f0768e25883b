// Bytes from a remote peer: cut into lines by the line reader (fed in
// pieces whose sizes come from the input) and each line run as a command
// against program hooks that keep their state in memory. Lines stay within
// their limit, and every reply is one line.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "io/remote_protocol.h"

namespace {

app::RemoteProgramHooks MemoryHooks(int* state, float* numbers, std::string* strings) {
  app::RemoteProgramHooks h;
  h.openWindow = [] {};
  h.load = [](const std::string& name, std::vector<std::string>* messages) {
    messages->push_back("read " + name);
    return name.size() % 2 == 0 ? 1 : 0;
  };
  h.autoLaunch = [] { return false; };
  h.run = [state] {
    *state = 1;
    return std::string();
  };
  h.stop = [state] { *state = 0; };
  h.pause = [state] { *state = *state == 1 ? 2 : 1; };
  h.runState = [state] { return *state; };
  h.runEnding = [] { return false; };
  h.programFile = [] { return std::string("C:\\Programs\\part.prg"); };
  h.lastPassFail = [](int group, int* pass) {
    *pass = group % 2;
    return group < 3 ? 0 : 12;
  };
  h.getNumber = [numbers](int n) { return numbers[n - 1]; };
  h.setNumber = [numbers](int n, float v) { numbers[n - 1] = v; };
  h.getString = [strings](int n) { return strings[n - 1]; };
  h.setString = [strings](int n, const std::string& t) { strings[n - 1] = t; };
  return h;
}

}  // namespace

QN_FUZZ_TARGET(remote_lines) {
  int state = 0;
  float numbers[20] = {};
  std::string strings[20];
  const app::RemoteProgramHooks hooks = MemoryHooks(&state, numbers, strings);
  const app::RemoteKeywords keywords = app::RemoteProtocol_DefaultKeywords();
  app::RemoteCommandSink sink;
  sink.send = [](const std::string& line) {
    QN_FUZZ_CHECK(!line.empty() && line.back() == '\n');
    QN_FUZZ_CHECK(std::count(line.begin(), line.end(), '\n') == 1);
    QN_FUZZ_CHECK(line.find('\r') == std::string::npos);
  };
  sink.log = [](const std::string&) {};
  sink.remoteRequest = [](bool) {};
  app::RemoteLineReader reader;
  size_t at = 0;
  const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
  while (at < size) {
    const size_t n = std::min(piece, size - at);
    std::vector<app::RemoteLineReader::Line> lines;
    reader.Feed(std::string_view(reinterpret_cast<const char*>(data) + at, n), &lines);
    for (const app::RemoteLineReader::Line& line : lines) {
      QN_FUZZ_CHECK(line.text.size() <= app::kRemoteLineLimit);
      QN_FUZZ_CHECK(line.text.find_first_of("\r\n") == std::string::npos);
      if (!line.tooLong) app::RemoteProtocol_Execute(line.text, hooks, keywords, sink);
    }
    at += n;
  }
  return 0;
}
