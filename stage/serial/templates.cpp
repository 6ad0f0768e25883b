/*
 * Builds the command text for the controller and reads counts and idle marks back out of its
 * replies. Both expansions share one walk over the template, which fills placeholders, turns '^'
 * into the terminator and appends the terminator once more at the end. That walk inserts the
 * terminator as stored, so its escapes must already have gone through ExpandTerminator. No state
 * is kept between calls.
 */
#include "templates.h"

#include <charconv>
#include <cmath>

#include "platform/numbers.h"
#include "stage/common/plugin_support.h"

namespace serialstage {
namespace {

// Commands go to the controller with '.' as the decimal point, whatever
// locale the GUI toolkit gave the process.
std::string FormatNumber(double value, bool integers) {
  if (integers) return plat::FormatC("%d", static_cast<int>(qnstage::TruncateToInt32(value)));
  return plat::FormatC("%f", value);
}

// Shared walk of both expansions; nameAt/valueAt give what the n-th
// placeholder of each kind receives.
template <class NameAt, class ValueAt>
std::string Expand(std::string_view tmpl, const TemplateMarks& marks, NameAt nameAt, ValueAt valueAt) {
  std::string out;
  size_t names = 0, values = 0;
  for (char c : tmpl) {
    // The axis mark is tested first, then the value mark, then '^'. If both marks were the same
    // character, each occurrence would take a name and none a number.
    if (c == marks.axis) {
      out += nameAt(names++);
    } else if (c == marks.value) {
      out += FormatNumber(valueAt(values++), marks.integers);
    } else if (c == '^') {
      out += marks.terminator;
    } else {
      out += c;
    }
  }
  // With "\r" as terminator, "A^B" becomes "A\rB\r": the '^' separates two commands and this line
  // ends the last one.
  out += marks.terminator;
  return out;
}

}  // namespace

std::string ExpandTerminator(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c != '\\' && c != '^') || i + 1 == text.size()) {
      out += c;
      continue;
    }
    // Both characters are consumed together, so a doubled backslash followed by 'n' gives one
    // backslash and a plain letter n, not a line feed.
    const char next = text[++i];
    if (c == '\\' && next == 'n') {
      out += '\n';
    } else if (c == '\\' && next == 'r') {
      out += '\r';
    } else if (c == '\\' && next == 'f') {
      out += '\f';
    } else if (c == '^' && next == 'J') {
      out += '\n';
    } else {
      out += next;
    }
  }
  return out;
}

std::string ExpandForAxis(std::string_view tmpl, const TemplateMarks& marks, std::string_view axisName,
                          double value) {
  return Expand(tmpl, marks, [&](size_t) { return axisName; }, [&](size_t) { return value; });
}

std::string ExpandForAxes(std::string_view tmpl, const TemplateMarks& marks, std::span<const std::string> names,
                          std::span<const double> values) {
  // Names and values are counted separately: "$=#,$=#" with X, Y and 1, 2 in integer format gives
  // "X=1,Y=2" plus the terminator.
  return Expand(
      tmpl, marks, [&](size_t n) { return n < names.size() ? std::string_view(names[n]) : std::string_view(); },
      [&](size_t n) { return n < values.size() ? values[n] : 0.0; });
}

std::optional<double> ParseReplyCount(std::string_view reply, std::string_view tmpl, const TemplateMarks& marks,
                                      size_t axisNameLength) {
  size_t r = 0, t = 0;
  while (r < reply.size() && t < tmpl.size()) {
    const char tc = tmpl[t];
    const char rc = reply[r];
    if (tc == marks.axis) {
      // The name is skipped by length, not compared. A reply shorter than the name ends the loop
      // and yields nothing.
      r += axisNameLength;
      ++t;
    } else if (tc == marks.value) {
      std::string number;
      // A sign may already have been consumed against a template character by the branch below.
      // With template "$ #" and reply "X-5", the '-' pairs with the blank and is recovered here.
      if (r > 0 && (reply[r - 1] == '+' || reply[r - 1] == '-')) number += reply[r - 1];
      const bool toEnd = t + 1 >= tmpl.size();
      const char stop = toEnd ? '\0' : tmpl[t + 1];
      for (; r < reply.size() && (toEnd || reply[r] != stop); ++r) {
        if (number.size() >= kMostNumberChars) return std::nullopt;
        number += reply[r];
      }
      const char* first = number.data();
      // from_chars accepts a leading '-' but not a '+'. It also stops at the first character that
      // is not part of the number, so "12.5\r" still reads as 12.5.
      if (!number.empty() && number.front() == '+') ++first;
      double count = 0;
      auto parsed = std::from_chars(first, number.data() + number.size(), count);
      if (parsed.ec != std::errc() || !std::isfinite(count)) return std::nullopt;
      return count;
    } else if (tc == rc || rc == '+' || rc == '-') {
      ++r;
      ++t;
    } else if (tc == '\\' && t + 1 < tmpl.size() &&
               ((tmpl[t + 1] == 'n' && rc == '\n') || (tmpl[t + 1] == 'r' && rc == '\r'))) {
      ++r;
      t += 2;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool ContainsIdlePattern(std::string_view reply, std::string_view pattern) {
  // The pattern as units: a plain character, or a line feed / carriage
  // return written as an escape.
  std::string units;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size() && (pattern[i + 1] == 'n' || pattern[i + 1] == 'r')) {
      units += pattern[i + 1] == 'n' ? '\n' : '\r';
      ++i;
    } else {
      units += pattern[i];
    }
  }
  // An empty pattern would be found in every reply, and a moving axis would count as idle.
  if (units.empty()) return false;
  return reply.find(units) != std::string_view::npos;
}

}  // namespace serialstage
