// The TEXT, MTEXT and TOLERANCE parsers and the decoders that turn DXF text
// with its control codes into plain UTF-16 text.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "cad/dxf_parse.h"
#include "nxr/utilities.h"

namespace app {
namespace {

// The diameter is written as U+00F8, the letter o with a stroke, and not as the separate diameter
// sign U+2300.
constexpr char16_t kDiameter = 0x00F8, kDegree = 0x00B0, kPlusMinus = 0x00B1;
// The most an MTEXT's collected chunks may hold, whatever its chunk count.
constexpr std::size_t kMTextBufferLimit = 65535;

// Knows the ASCII blanks alone; a no-break space at the end of a text is kept.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x0B || c == 0x0C; }

// Letters whose code carries a parameter up to a semicolon. Case matters: \H is such a code, \h is
// not.
bool IsFormatLetter(char16_t c) {
  return c == u'A' || c == u'C' || c == u'F' || c == u'H' || c == u'T' || c == u'W' || c == u'f';
}

// Answers -1 for anything that is no hex digit, which the callers use to find where the number
// ends.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// TEXT and MTEXT share their codes; only TEXT knows the \U+ escape.
std::u16string DecodeText(std::u16string_view in, bool unicodeEscapes) {
  std::u16string out;
  out.reserve(in.size());
  const std::size_t n = in.size();
  // The loop header does not advance i, so each branch must do so itself or the loop would not
  // end.
  for (std::size_t i = 0; i < n;) {
    const char16_t c = in[i];
    if (c == u'{' || c == u'}') {
      ++i;
    } else if (c == u'\\' && i + 1 < n && IsFormatLetter(in[i + 1])) {
      // In "\H2.5;AB" the scan jumps past the semicolon and "AB" remains. Without a semicolon the
      // rest of the text is dropped.
      const std::size_t semicolon = in.find(u';', i + 2);
      i = semicolon == std::u16string_view::npos ? n : semicolon + 1;
    } else if (c == u'\\' && i + 1 < n && std::u16string_view(u"KLOklo").find(in[i + 1]) != std::u16string_view::npos) {
      // These codes have no parameter, so two characters go and the text between them stays:
      // "\LAB\l" gives "AB".
      i += 2;
    } else if (unicodeEscapes && c == u'\\' && i + 2 < n && in[i + 1] == u'U' && in[i + 2] == u'+' &&
               i + 3 < n && HexValue(in[i + 3]) >= 0) {
      // Takes one to four digits, so the value fits a single UTF-16 unit. "\U+00B0" gives the
      // degree sign, and "\U+41G" gives "A" followed by an ordinary "G".
      unsigned value = 0;
      std::size_t at = i + 3;
      for (int digits = 0; digits < 4 && at < n && HexValue(in[at]) >= 0; ++digits) value = value * 16 + HexValue(in[at++]);
      out.push_back(static_cast<char16_t>(value));
      i = at;
    } else if (c == u'%' && i + 2 < n && in[i + 1] == u'%') {
      // "%%c", "%%d" and "%%p" become symbols and "%%%" a single percent sign, while k, o and u in
      // either case vanish without output.
      const char16_t k = in[i + 2];
      if (k == u'%') out.push_back(u'%');
      else if (k == u'c' || k == u'C') out.push_back(kDiameter);
      else if (k == u'd' || k == u'D') out.push_back(kDegree);
      else if (k == u'p' || k == u'P') out.push_back(kPlusMinus);
      else if (std::u16string_view(u"kKoOuU").find(k) == std::u16string_view::npos) {
        out.push_back(c);  // any other '%' stays; the rest is read normally
        ++i;
        continue;
      }
      i += 3;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  // Trimming waits until the codes are gone, because they can hide blanks: "{ A }" becomes "A". A
  // text made of codes and blanks ends empty, which the TEXT and MTEXT parsers test for.
  std::size_t first = 0, last = out.size();
  while (first < last && IsSpace(out[first])) ++first;
  while (last > first && IsSpace(out[last - 1])) --last;
  return out.substr(first, last - first);
}

// Copies a decoded text into a fixed record field, cut to leave room for the terminator.
void CopyText(char16_t (&field)[kCadTextUnits], const std::u16string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), kCadTextUnits - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
  field[n] = 0;
}

std::u16string ValueText(std::string_view line) { return std::u16string(DxfTrimW(DxfDecodeUtf8(line))); }

bool IsExactly(std::string_view line, int code) { return line == std::to_string(code); }

// A text widens the extents by its height on both sides of y, taken as
// stored without ordering, so that drawings whose extents were saved this
// way keep them (a negative height folds y + height into the maximum).
void ExtendText(DxfPass& pass, float x, float y, float height) {
  // With y 10 and height 3 the text covers 7 to 13. Its width is not included: x enters as the
  // insertion point alone.
  const float top = y + height, bottom = y - height;
  // The first entity sets the extents outright, so that their starting values do not count as a
  // point of the drawing.
  if (!pass.extentsSet) {
    pass.maxX = pass.minX = x;
    pass.maxY = top;
    pass.minY = bottom;
    pass.extentsSet = 1;
    return;
  }
  pass.maxX = std::max(pass.maxX, x);
  pass.minX = std::min(pass.minX, x);
  pass.maxY = std::max(pass.maxY, top);
  pass.minY = std::min(pass.minY, bottom);
}

}  // namespace

std::u16string DXFOverlay_DecodeTextString(std::u16string_view text) { return DecodeText(text, true); }

std::u16string DXFOverlay_DecodeMTextString(std::u16string_view text) {
  // The limit applies to the raw input, so control codes use up part of it.
  return DecodeText(text.substr(0, std::min<std::size_t>(text.size(), kDxfDecoderInput)), false);
}

// Unlike the other decoder this one does not trim, and of an unknown backslash code it drops the
// backslash alone. lastParameter may be null; it receives the number of the last format code and
// stays untouched when there is none.
std::u16string DXFOverlay_DecodeToleranceString(std::u16string_view in, double* lastParameter) {
  std::u16string out;
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n;) {
    const char16_t c = in[i];
    if (c == u'%' && i + 2 < n && in[i + 1] == u'%') {
      const char16_t k = in[i + 2];
      // "%%v" leaves no trace in the output: "{\Fgdt;j}%%v0.1" becomes "j0.1". A capital V is not
      // recognised and stays as written.
      if (k == u'v') {
      } else if (k == u'd' || k == u'D') out.push_back(kDegree);
      else if (k == u'p' || k == u'P') out.push_back(kPlusMinus);
      else if (k == u'c' || k == u'C') out.push_back(kDiameter);
      else if (k == u'%') out.push_back(u'%');
      else {
        out.push_back(c);
        ++i;
        continue;
      }
      i += 3;
    } else if (c == u'\\' && i + 1 < n && IsFormatLetter(in[i + 1])) {
      // The parameter is read as a number from its first 15 characters.
      std::string parameter;
      std::size_t at = i + 2;
      // The scan runs on to the semicolon however long the parameter is; after 15 characters just
      // the storing stops. Characters beyond ASCII become '?', since the number is parsed from
      // bytes.
      for (; at < n && in[at] != u';'; ++at)
        if (parameter.size() < 15) parameter.push_back(in[at] < 0x80 ? static_cast<char>(in[at]) : '?');
      if (lastParameter) *lastParameter = DxfParseReal(parameter);
      i = at < n ? at + 1 : n;
    } else if (c == u'\\') {
      ++i;  // dropped; the next character is read normally
    } else if (c == u'{' || c == u'}') {
      ++i;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

// Gives an angle from 0 up to 360, counted anticlockwise from the x axis. Each quadrant adds its
// start to an arctangent between 0 and 90: (1, 1) gives 45, (-1, 1) gives 90 + 45 = 135, (-1, -1)
// gives 225 and (1, -1) gives 315.
float DXFOverlay_DirectionToDegrees(float x, float y) {
  const float ax = std::fabs(x), ay = std::fabs(y);
  auto degrees = [](float ratio) {
    float out = 0;
    NXR_ConvertRadiansToDecimalDegrees(std::atan(ratio), &out);
    return out;
  };
  // The tests against 1e-10 keep the divisor from being zero. A zero vector also lands here and
  // gives 90, so callers have to sort it out first.
  if (x >= 0 && y >= 0) return ax <= 1e-10f ? 90.0f : degrees(ay / ax);
  if (x >= 0) return ay <= 1e-10f ? 0.0f : 270.0f + degrees(ax / ay);
  if (y >= 0) return ay <= 1e-10f ? 180.0f : 90.0f + degrees(ax / ay);
  return ax <= 1e-10f ? 270.0f : 180.0f + degrees(ay / ax);
}

int DXFOverlay_ParseTextEntity(DxfPass& pass) {
  const char* error = "Error in TEXT group information.";
  std::u16string text;
  // These values stand for groups that the entity leaves out.
  float x = 0, y = 0, ax = 0, ay = 0, height = 0, widthFactor = 1, rotation = 0;
  int hj = 0, vj = 0;
  DxfLook look;
  std::string_view line, value;
  for (;;) {
    if (!pass.in->Read(&line)) return DxfFormatError(pass, error);
    const int g = DxfParseInt(line);
    // The group 0 line is consumed here, which leaves the next entity's name for RunPass to read.
    if (g == 0) break;
    // The codes not listed, such as 11 or 50, are accepted in whatever spelling parses to them.
    const bool exact = g == 1 || g == 10 || g == 20 || g == 40 || g == 72 || g == 73;
    if (exact && !IsExactly(line, g)) continue;  // "010" is no code of these: no value follows
    if (!pass.in->Read(&value)) return DxfFormatError(pass, error);
    switch (g) {
      case 1: text = ValueText(value); break;
      case 10: x = static_cast<float>(DxfParseReal(value)); break;
      case 20: y = static_cast<float>(DxfParseReal(value)); break;
      case 11: ax = static_cast<float>(DxfParseReal(value)); break;
      case 21: ay = static_cast<float>(DxfParseReal(value)); break;
      case 40: height = static_cast<float>(DxfParseReal(value)); break;
      case 41: widthFactor = static_cast<float>(DxfParseReal(value)); break;
      case 50: rotation = static_cast<float>(DxfParseReal(value)); break;
      case 72: hj = DxfParseInt(value); break;
      case 73: vj = DxfParseInt(value); break;
      default: look.Take(g, value); break;
    }
  }
  const std::u16string decoded = DXFOverlay_DecodeTextString(text);
  // Decided before the mode is looked at, so the filling pass skips exactly the texts that were
  // not counted.
  if (decoded.empty()) return kDxfEmptyText;
  if (pass.counting()) {
    ExtendText(pass, x, y, height);
    return 0;
  }
  CadDrawing* d = pass.drawing;
  // An entity beyond the counted number, as when the file grew between the passes, is dropped
  // without an error.
  if (d->texts == nullptr || d->textCount >= d->textCapacity) return 0;
  CadText& t = d->texts[d->textCount];
  CopyText(t.text, decoded);
  t.height = height;
  t.characterWidth = 0;
  t.x = x, t.y = y, t.alignX = ax, t.alignY = ay;
  t.horizontalJustification = hj, t.verticalJustification = vj;
  t.rotation = rotation;
  t.widthFactor = widthFactor;
  t.look = look.Resolve(pass);
  // Raised last, so the count covers finished records.
  ++d->textCount;
  return 0;
}

int DXFOverlay_ParseMTextEntity(DxfPass& pass) {
  const char* error = "Error in MTEXT group information.";
  float x = 0, y = 0, height = 0, referenceWidth = 0, dirX = 0, dirY = 0, rotation = 0;
  int fromVector = 0, attachment = 0, chunks = 0, hasText = 0;
  DxfLook look;
  // Filled in the filling pass alone. With 3 chunks counted the room is (3 + 1) * 500 = 2000
  // units; from 131 chunks on, the fixed limit takes over.
  std::u16string buffer;
  // Room for every chunk the counting pass found, at 500 units each.
  const std::size_t room = std::min<std::size_t>(
      (static_cast<std::size_t>(pass.mtextChunkCapacity) + 1) * kDxfMTextChunkUnits, kMTextBufferLimit);
  std::string_view line, value;
  for (;;) {
    if (!pass.in->Read(&line)) return DxfFormatError(pass, error);
    if (line == "0") break;
    const int g = DxfParseInt(line);
    if (!pass.in->Read(&value, g == 1 || g == 3 ? kDxfChunkRoom : kDxfLineRoom)) return DxfFormatError(pass, error);
    switch (g) {
      case 1:
      case 3: {
        const std::u16string chunk = ValueText(value);
        // The decoded copy is used just to see whether anything remains, in both passes alike; a
        // text of mere codes counts as empty.
        if (!DXFOverlay_DecodeMTextString(chunk).empty()) hasText = 1;
        if (!pass.counting()) {
          // Chunks are joined undecoded, so a code split between two is still read whole: "\H2."
          // and "5;AB" give "AB". Group 1 closes the text and triggers the decoding. Once the
          // buffer is full the length is 0, which avoids an unsigned wrap.
          buffer.append(chunk, 0, room > buffer.size() ? room - buffer.size() : 0);
          if (g == 1) buffer = DXFOverlay_DecodeMTextString(buffer);
        }
        ++chunks;
        break;
      }
      case 10: x = static_cast<float>(DxfParseReal(value)); break;
      case 20: y = static_cast<float>(DxfParseReal(value)); break;
      case 40: height = static_cast<float>(DxfParseReal(value)); break;
      case 41: referenceWidth = static_cast<float>(DxfParseReal(value)); break;
      case 11: dirX = static_cast<float>(DxfParseReal(value)), fromVector = 1; break;
      case 21: dirY = static_cast<float>(DxfParseReal(value)); break;
      case 50:
        NXR_ConvertRadiansToDecimalDegrees(static_cast<float>(DxfParseReal(value)), &rotation);
        // The later of groups 11 and 50 decides the rotation, so an angle after a direction vector
        // overrides it.
        fromVector = 0;
        break;
      case 71: attachment = DxfParseInt(value); break;
      default: look.Take(g, value); break;
    }
  }
  if (!hasText) return kDxfEmptyMText;
  if (pass.counting()) {
    // Keeps the largest chunk count of the MTEXTs, since one limit serves them all in the filling
    // pass.
    pass.mtextChunkCapacity = std::max(pass.mtextChunkCapacity, chunks);
    ExtendText(pass, x, y, height);
    return 0;
  }
  CadDrawing* d = pass.drawing;
  if (d->mtexts == nullptr || d->mtextCount >= d->mtextCapacity) return 0;
  // A zero vector has no direction and would come back as 90, so it leaves the rotation as it was.
  if (fromVector == 1 && (dirX != 0 || dirY != 0)) rotation = DXFOverlay_DirectionToDegrees(dirX, dirY);
  CadMText& m = d->mtexts[d->mtextCount];
  // Allocated before the old text is released, so when memory runs out the record and the count
  // are unchanged.
  char16_t* copy = new (std::nothrow) char16_t[buffer.size() + 1];
  if (copy == nullptr) return kCadOutOfMemory;
  std::copy(buffer.begin(), buffer.end(), copy);
  copy[buffer.size()] = 0;
  // The record owns its text, which must be null or come from new[].
  delete[] m.text;
  m.text = copy;
  m.height = height;
  m.x = x, m.y = y;
  m.attachment = attachment;
  m.referenceWidth = referenceWidth;
  m.rotation = rotation;
  m.look = look.Resolve(pass);
  ++d->mtextCount;
  return 0;
}

int DXFOverlay_ParseToleranceEntity(DxfPass& pass) {
  const char* error = "Error in TOLERANCE group information";
  std::u16string text;
  double x = 0, y = 0, dirX = 0, dirY = 0, height = 0;
  bool heightGiven = false;
  DxfLook look;
  // Coordinates pass through float although the record holds doubles, so 0.1 is stored as about
  // 0.1000000015. The height is not rounded this way.
  auto single = [](std::string_view v) { return static_cast<double>(static_cast<float>(DxfParseReal(v))); };
  const int status = DxfReadGroups(pass, error, [&](int g, std::string_view v) {
    switch (g) {
      case 1: text = ValueText(v); break;
      case 10: x = single(v); break;
      case 20: y = single(v); break;
      case 11: dirX = single(v); break;
      case 21: dirY = single(v); break;
      case 1040:
        // The first group 1040 wins and is kept negative: 2.5 becomes -2.5. Without one the height
        // is 0.
        if (!heightGiven) height = -std::fabs(DxfParseReal(v)), heightGiven = true;
        break;
      default: look.Take(g, v); break;
    }
  });
  if (status) return status;
  if (pass.counting()) {
    // The height's size is used, which keeps the lower y first although height is negative. There
    // is no test for empty text, so such a TOLERANCE is counted and stored too.
    pass.Extend(x, y - std::fabs(height), x, y + std::fabs(height));
    return 0;
  }
  CadDrawing* d = pass.drawing;
  if (d->tolerances == nullptr || d->toleranceCount >= d->toleranceCapacity) return 0;
  CadTolerance& t = d->tolerances[d->toleranceCount];
  // The number from the format codes is not asked for here; the text itself is cut to the field's
  // length.
  CopyText(t.text, DXFOverlay_DecodeToleranceString(text));
  t.height = height;
  t.x = x, t.y = y;
  t.textX = x;
  // As height is not positive, this moves the text down by a quarter of it: y 10 with height -4
  // gives 9.
  t.textY = y + height / 4.0;
  t.directionX = dirX, t.directionY = dirY;
  t.textAlignment = 0;
  t.look = look.Resolve(pass);
  ++d->toleranceCount;
  return 0;
}

}  // namespace app
