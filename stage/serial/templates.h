// Command templates and controller replies of the template-driven plug-in:
// filling axis names and numbers into a template, the terminator's
// escapes, reading a count out of a reply by the reply template, and
// looking for the idle pattern in a status reply. Pure functions over
// bounded text; nothing here touches the port.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace serialstage {

// How templates are filled: the placeholder characters, the number format
// and the already expanded terminator.
struct TemplateMarks {
  char axis = '$';
  char value = '#';
  bool integers = false;   // number format 'I'
  std::string terminator;  // expanded
};

// "\n", "\r", "\f" and "^J" become their control characters; a backslash
// or '^' before any other character is dropped; one at the very end stays.
std::string ExpandTerminator(std::string_view text);

// Fills a template for one axis: every axis placeholder takes the name,
// every value placeholder the number; '^' becomes the terminator, and the
// terminator ends the command.
std::string ExpandForAxis(std::string_view tmpl, const TemplateMarks& marks, std::string_view axisName,
                          double value);

// Fills a go-to line: successive axis placeholders take successive names,
// successive value placeholders successive numbers. Placeholders beyond
// the lists take an empty name and 0.
std::string ExpandForAxes(std::string_view tmpl, const TemplateMarks& marks,
                          std::span<const std::string> names, std::span<const double> values);

// The count a reply carries, read by walking reply and template together;
// nothing when the reply departs from the template or holds no number
// (a number text longer than kMostNumberChars is no number either).
inline constexpr size_t kMostNumberChars = 79;
std::optional<double> ParseReplyCount(std::string_view reply, std::string_view replyTemplate,
                                      const TemplateMarks& marks, size_t axisNameLength);

// Whether the idle pattern occurs anywhere in the reply; "\n" and "\r" in
// the pattern stand for a line feed and a carriage return.
bool ContainsIdlePattern(std::string_view reply, std::string_view pattern);

}  // namespace serialstage
