// A text file the COMM Port Output step sends: whatever it holds, the
// pieces are at most 255 characters, hold a line feed only at their end and
// no carriage return, and together are the file with each line end as one
// line feed.
#include <stdio.h>

#include <string>

#include "fuzz_target.h"
#include "generalsteps/comm_port_step.h"

QN_FUZZ_TARGET(comm_port_file) {
  std::string content(reinterpret_cast<const char*>(data), size);
  std::string expected;
  for (size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\r') {
      if (i + 1 < content.size() && content[i + 1] == '\n') ++i;
      expected.push_back('\n');
    } else {
      expected.push_back(content[i]);
    }
  }
  FILE* in = fmemopen(content.empty() ? nullptr : content.data(), content.size(), "rb");
  if (!in) return 0;
  std::string joined, piece;
  while (app::CommPortStep_ReadPiece(in, &piece)) {
    QN_FUZZ_CHECK(piece.size() <= app::kCommPortPieceChars);
    QN_FUZZ_CHECK(piece.find('\r') == std::string::npos);
    const size_t feed = piece.find('\n');
    QN_FUZZ_CHECK(feed == std::string::npos || feed + 1 == piece.size());
    joined += piece;
  }
  fclose(in);
  QN_FUZZ_CHECK(joined == expected);
  return 0;
}
