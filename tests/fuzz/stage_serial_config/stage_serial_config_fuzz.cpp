// "SerialStageCtl.cfg" of the template-driven stage plug-in. The first byte
// picks the axis count the host would pass (0 to the most axes), the rest is
// the file. A file that reads must give one entry per axis wherever the
// plug-in indexes by axis, and keep every line inside its room; a file that
// does not read must name a line that exists or the one just past the end,
// and give nothing of what it read.
#include <algorithm>

#include "fuzz_target.h"
#include "nxr/lifecycle.h"
#include "stage/serial/config.h"
#include "stage/serial/templates.h"
#include "stage/stage_interface.h"

namespace {

bool IsOneLine(const std::string& text, size_t room) {
  return text.size() <= room && text.find('\n') == std::string::npos;
}

bool AreLines(const std::vector<std::string>& list) {
  return std::all_of(list.begin(), list.end(), [](const std::string& l) { return IsOneLine(l, serialstage::kLineRoom); });
}

bool OnePerAxis(const serialstage::ScaledCommand& command, size_t axes) {
  return command.limits.size() == axes && IsOneLine(command.command, serialstage::kLineRoom);
}

}  // namespace

QN_FUZZ_TARGET(stage_serial_config) {
  // The reader trims lines through the image library, which refuses work
  // until it is initialised.
  // Another target of the same program may have started it already.
  static const bool initialised = (NXR_Initialize(), NXR_IsLibraryInitialized() == 1);
  QN_FUZZ_CHECK(initialised);
  if (size == 0) return 0;
  const int axisCount = data[0] % (kStageMaxAxes + 1);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const serialstage::ConfigRead read = serialstage::ParseSerialStageConfig(text, axisCount);
  const serialstage::SerialStageConfig& c = read.config;
  if (read.failedLine != 0) {
    const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    QN_FUZZ_CHECK(read.failedLine > 0 && static_cast<size_t>(read.failedLine) <= lines + 1);
    QN_FUZZ_CHECK(c.axisNames.empty() && c.startup.empty() && c.velocity.limits.empty() && c.reply.empty());
    return 0;
  }
  const auto axes = static_cast<size_t>(axisCount);
  QN_FUZZ_CHECK(c.axisNames.size() == axes && AreLines(c.axisNames));
  QN_FUZZ_CHECK(OnePerAxis(c.velocity, axes) && OnePerAxis(c.acceleration, axes) && OnePerAxis(c.deceleration, axes));
  QN_FUZZ_CHECK(IsOneLine(c.terminator, serialstage::kShortLineRoom));
  QN_FUZZ_CHECK(AreLines(c.startup) && AreLines(c.shutdown) && AreLines(c.gotoLines) && AreLines(c.userDefined1) &&
                AreLines(c.userDefined2));
  // Files before the go-to count line have exactly one go-to line.
  if (!(static_cast<double>(c.version) > 1.15)) QN_FUZZ_CHECK(c.gotoLines.size() == 1);

  // What the plug-in does next with a file that read: expand the terminator
  // and fill the templates for each axis.
  const serialstage::TemplateMarks marks{c.axisMark, c.valueMark, c.numberFormat == 'I',
                                         serialstage::ExpandTerminator(c.terminator)};
  QN_FUZZ_CHECK(marks.terminator.size() <= c.terminator.size());
  for (const std::string& name : c.axisNames) {
    const std::string command = serialstage::ExpandForAxis(c.velocity.command, marks, name, 1e300);
    QN_FUZZ_CHECK(command.size() >= marks.terminator.size() &&
                  command.compare(command.size() - marks.terminator.size(), std::string::npos, marks.terminator) == 0);
  }
  return 0;
}
