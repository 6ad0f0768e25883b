// The COMM Port Output step's reading of the file it sends.
#pragma once

#include <cstdio>
#include <string>

namespace app {

// The most characters one send of a file takes; a longer line goes in pieces.
inline constexpr size_t kCommPortPieceChars = 255;

// The next piece of a text file: up to kCommPortPieceChars characters, or
// through the end of the line, whose CR LF, LF or CR arrives as one line
// feed. False at the end of the file.
bool CommPortStep_ReadPiece(std::FILE* in, std::string* piece);

}  // namespace app
