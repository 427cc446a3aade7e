// The parser of the option table: short options alone or bundled (-qh), long
// ones in full or by an unambiguous start (--he), "--" to end them, and on
// Windows the switches its users type (/q, /?).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "command_line/table.h"

namespace quorvel::command_line {

// What a command line asks for. The first --help, --version or refused option
// decides, wherever it comes before "--".
enum class Request { kRun, kHelp, kVersion, kUnknownOption };

template <typename Text>
struct CommandLine {
  Request request = Request::kRun;
  bool quiet = false;
  Text unknown;                // the option refused, as it was spelled
  bool ambiguous = false;      // it is the start of more than one long option
  std::vector<Text> operands;  // the folders, in order
};

namespace parsing {

constexpr char kWindowsSwitch = '/';
constexpr char kWindowsHelp = '?';

// A character's code, ASCII letters in lower case: Windows switches are the
// same in any case.
template <typename Char>
constexpr char32_t Folded(Char c) {
  const auto code = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(c));
  return code >= U'A' && code <= U'Z' ? code + (U'a' - U'A') : code;
}

struct Spelling {
  bool prefix = false;    // the text may be only the word's start
  bool any_case = false;  // ASCII letters in either case
};

// Whether `text` from `from` on spells `word`, an ASCII word.
template <typename Text>
bool Spells(const Text& text, std::size_t from, std::string_view word, Spelling how) {
  const std::size_t length = text.size() - from;
  if (how.prefix ? length > word.size() : length != word.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = text[from + i];
    const auto wanted = static_cast<typename Text::value_type>(word[i]);
    if (how.any_case ? Folded(c) != Folded(wanted) : c != wanted) return false;
  }
  return true;
}

template <typename Char>
bool TakesShort(const Option& option, Char c, Syntax syntax) {
  if (option.short_name != '\0' && c == static_cast<Char>(option.short_name)) return true;
  return syntax == Syntax::kWindows && option.name == OptionName::kHelp &&
         c == static_cast<Char>(kWindowsHelp);
}

// An exact name wins over the options it is the start of.
template <typename Text>
const Option* ByLongName(std::span<const Option> options, const Text& argument, bool& ambiguous) {
  const Option* started = nullptr;
  int starts = 0;
  for (const Option& option : options) {
    if (Spells(argument, 2, option.long_name, {})) return &option;
    if (argument.size() > 2 && !option.long_name.empty() &&
        Spells(argument, 2, option.long_name, {.prefix = true})) {
      started = &option;
      ++starts;
    }
  }
  ambiguous = starts > 1;
  return starts == 1 ? started : nullptr;
}

// A Windows switch names an option by its short or its long name.
template <typename Text>
const Option* BySwitch(std::span<const Option> options, const Text& argument) {
  for (const Option& option : options) {
    if (argument.size() == 2 && TakesShort(option, Folded(argument[1]), Syntax::kWindows)) {
      return &option;
    }
    if (!option.long_name.empty() && Spells(argument, 1, option.long_name, {.any_case = true})) {
      return &option;
    }
  }
  return nullptr;
}

// A "/" and nothing but letters or "?" after it: a word no Windows user
// means as a folder (one at the drive's root is written "\NAME").
template <typename Text>
bool IsSwitch(const Text& argument) {
  if (argument.size() < 2 ||
      argument[0] != static_cast<typename Text::value_type>(kWindowsSwitch)) {
    return false;
  }
  for (std::size_t i = 1; i < argument.size(); ++i) {
    const char32_t c = Folded(argument[i]);
    if ((c < U'a' || c > U'z') && c != static_cast<char32_t>(kWindowsHelp)) return false;
  }
  return true;
}

template <typename Text>
class Parser {
 public:
  Parser(std::span<const Option> options, Syntax syntax) : options_(options), syntax_(syntax) {}

  CommandLine<Text> Parse(const std::vector<Text>& arguments) {
    for (const Text& argument : arguments) {
      if (!Take(argument)) break;
    }
    return line_;
  }

 private:
  using Char = typename Text::value_type;

  // Returns whether the line is still undecided.
  bool Take(const Text& argument) {
    const bool dashed = argument.size() >= 2 && argument[0] == Char('-');
    if (ended_ || !(dashed || (syntax_ == Syntax::kWindows && IsSwitch(argument)))) {
      line_.operands.push_back(argument);
      return true;
    }
    if (!dashed) return Apply(BySwitch(options_, argument), argument);
    if (argument[1] == Char('-')) {
      bool ambiguous = false;
      const Option* option = ByLongName(options_, argument, ambiguous);
      line_.ambiguous = ambiguous;
      return Apply(option, argument);
    }
    for (std::size_t i = 1; i < argument.size(); ++i) {
      if (!Apply(ByShort(argument[i]), Text{Char('-'), argument[i]})) return false;
    }
    return true;
  }

  [[nodiscard]] const Option* ByShort(Char c) const {
    for (const Option& option : options_) {
      if (TakesShort(option, c, syntax_)) return &option;
    }
    return nullptr;
  }

  bool Apply(const Option* option, const Text& spelled) {
    if (option == nullptr) {
      line_.request = Request::kUnknownOption;
      line_.unknown = spelled;
      return false;
    }
    switch (option->name) {
      case OptionName::kQuiet:
        line_.quiet = true;
        return true;
      case OptionName::kEndOfOptions:
        ended_ = true;
        return true;
      case OptionName::kHelp:
        line_.request = Request::kHelp;
        return false;
      case OptionName::kVersion:
        line_.request = Request::kVersion;
        return false;
    }
    return true;
  }

  std::span<const Option> options_;
  Syntax syntax_;
  CommandLine<Text> line_;
  bool ended_ = false;
};

}  // namespace parsing

// Options may come before or after folders; a lone "-" is a folder named "-",
// as any other word that does not start with a dash (or, on Windows, is no
// switch).
template <typename Text>
CommandLine<Text> Parse(std::span<const Option> options, Syntax syntax,
                        const std::vector<Text>& arguments) {
  return parsing::Parser<Text>(options, syntax).Parse(arguments);
}

template <typename Text>
CommandLine<Text> Parse(const Program& program, const std::vector<Text>& arguments,
                        Syntax syntax = Syntax::kPosix) {
  return Parse<Text>(program.options, syntax, arguments);
}

}  // namespace quorvel::command_line
