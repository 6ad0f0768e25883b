// Command templates and controller replies of the template-driven stage
// plug-in. The input holds up to five parts split at the file separator:
//   1. the marks: axis mark, value mark, number format, the axis-name
//      length a reply is read with, then the terminator as written;
//   2. a template, filled for the axes and used as the reply template;
//   3. a reply;
//   4. an idle pattern;
//   5. and on: axis names.
// Texts are cut to the room the configuration file gives them, so the
// sizes stay those the plug-in can meet. Checked beyond "no crash": the
// expanded terminator is never longer than what was written, a filled
// template ends with the terminator and stays within what its
// placeholders can add, a count read from a reply is finite, and a pattern
// without escapes is found exactly where a plain search finds it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "stage/serial/config.h"
#include "stage/serial/templates.h"

namespace {

std::string_view Cut(std::string_view text, size_t room) { return text.substr(0, std::min(text.size(), room)); }

// Numbers a go-to line can be given: ordinary steps, and the values a
// corrupt scale or limit can lead to.
const double kValues[] = {78.74, -7.9, 0.0, -0.0, 2147483648.0, -1e300, 1e300,
                          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::denorm_min()};

// Longest text one number placeholder can become ("%f" of the largest
// double is 309 digits, sign, point and six decimals).
constexpr size_t kMostNumberText = 320;

}  // namespace

QN_FUZZ_TARGET(stage_serial_templates) {
  const std::vector<std::string_view> parts = qnfuzz::SplitFiles(data, size);
  const std::string_view head = parts[0];
  if (head.size() < 4) return 0;
  const std::string_view written = Cut(head.substr(4), serialstage::kShortLineRoom);
  const std::string terminator = serialstage::ExpandTerminator(written);
  QN_FUZZ_CHECK(terminator.size() <= written.size());

  const serialstage::TemplateMarks marks{head[0], head[1], head[2] == 'I', terminator};
  const auto nameLength = static_cast<unsigned char>(head[3]);
  const std::string_view tmpl = parts.size() > 1 ? Cut(parts[1], serialstage::kLineRoom) : std::string_view();
  const std::string_view reply = parts.size() > 2 ? parts[2] : std::string_view();
  const std::string_view pattern = parts.size() > 3 ? Cut(parts[3], serialstage::kLineRoom) : std::string_view();
  std::vector<std::string> names;
  size_t longestName = 0;
  for (size_t i = 4; i < parts.size(); ++i) {
    names.emplace_back(Cut(parts[i], serialstage::kLineRoom));
    longestName = std::max(longestName, names.back().size());
  }

  const std::string filled = serialstage::ExpandForAxes(tmpl, marks, names, kValues);
  QN_FUZZ_CHECK(filled.size() >= terminator.size() &&
                filled.compare(filled.size() - terminator.size(), std::string::npos, terminator) == 0);
  const size_t mostPerCharacter = std::max({longestName, kMostNumberText, terminator.size(), size_t{1}});
  QN_FUZZ_CHECK(filled.size() <= tmpl.size() * mostPerCharacter + terminator.size());

  if (const std::optional<double> count = serialstage::ParseReplyCount(reply, tmpl, marks, nameLength))
    QN_FUZZ_CHECK(std::isfinite(*count));

  const bool found = serialstage::ContainsIdlePattern(reply, pattern);
  if (pattern.find('\\') == std::string_view::npos)
    QN_FUZZ_CHECK(found == (!pattern.empty() && reply.find(pattern) != std::string_view::npos));
  return 0;
}
