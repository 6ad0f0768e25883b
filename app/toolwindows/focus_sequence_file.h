// The ".SEQ" image sequence file: the blending settings, the axis, the
// image count, then per image its file and its position in metres. The
// text is built and read here; the window asks for the files and loads the
// images (focus_blending_files.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "toolwindows/focus_blending.h"

namespace app {

struct SequenceEntry {
  std::string path;       // as written; relative paths are from the file's folder
  double position = 0.0;  // metres
};

struct SequenceFile {
  FocusBlendingSettings settings;
  std::vector<SequenceEntry> images;
};

// A line longer than this ends the reading: no path the program writes
// comes near it.
inline constexpr size_t kSequenceLineLimit = 4096;
// The image library holds at most this many component images.
inline constexpr int kSequenceImageLimit = 1000;

std::string FocusSequence_Text(const SequenceFile& file);
// The reason of a failure is the system's own wording ("Error reading file"
// with the line); the caller adds the path.
plat::Result<SequenceFile> FocusSequence_Parse(std::string_view text);
// `path` made absolute against the folder of the sequence file.
std::string FocusSequence_ResolvePath(const std::string& sequencePath, const std::string& imagePath);

}  // namespace app
