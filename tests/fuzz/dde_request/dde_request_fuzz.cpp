// A DDE client's bytes as the server reads them: received in pieces whose
// sizes come from the input, at most 1024 bytes kept. A request is taken
// only with its line end within the limit, and topic and item hold no line
// end.
#include <algorithm>
#include <string>

#include "datagroups/dde_server.h"
#include "fuzz_target.h"

QN_FUZZ_TARGET(dde_request) {
  const size_t piece = size > 0 ? 1 + data[0] % 97 : 1;
  std::string received;
  size_t at = 0;
  while (at < size) {
    const size_t room = app::kDdeRequestLimit - received.size();
    const size_t n = std::min({piece, size - at, room});
    received.append(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    std::string topic, item;
    const app::DdeRequestRead result = app::DdeServer_ParseRequestLine(received, &topic, &item);
    if (result == app::DdeRequestRead::kIncomplete) {
      QN_FUZZ_CHECK(received.size() < app::kDdeRequestLimit);
      QN_FUZZ_CHECK(received.find('\n') == std::string::npos);
      continue;
    }
    if (result == app::DdeRequestRead::kTooLong) {
      QN_FUZZ_CHECK(received.size() == app::kDdeRequestLimit && received.find('\n') == std::string::npos);
      break;
    }
    QN_FUZZ_CHECK(topic.find('\n') == std::string::npos && item.find('\n') == std::string::npos);
    QN_FUZZ_CHECK(topic.find('\t') == std::string::npos);
    QN_FUZZ_CHECK(topic.size() + item.size() < app::kDdeRequestLimit);
    break;
  }
  return 0;
}
