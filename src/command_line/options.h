// The options of quorvel-clear and quorvel-open, in one table read by one
// parser, so that both answer a command line the same way and the help texts,
// the manual pages and the README can be checked against it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::command_line {

enum class Program { kClear, kOpen };

enum class OptionName { kQuiet, kHelp, kVersion, kEndOfOptions };

struct Option {
  OptionName name;
  char short_name;  // '\0': none
  std::string_view long_name;
  std::string_view help;
  bool clear;  // which programs take it
  bool open;
};

// Every option, in the order the help texts list them.
std::span<const Option> Options();

// The options `program` takes.
std::vector<Option> OptionsOf(Program program);

std::string_view ProgramName(Program program);

// What a command line asks for. The first --help, --version or unknown option
// decides, wherever it comes before "--".
enum class Request { kRun, kHelp, kVersion, kUnknownOption };

template <typename Text>
struct CommandLine {
  Request request = Request::kRun;
  bool quiet = false;
  Text unknown;                // the option not known
  std::vector<Text> operands;  // the folders, in order
};

// Compares an argument with an option spelled in ASCII, whatever its characters.
template <typename Text>
bool Spells(const Text& argument, std::string_view option) {
  if (argument.size() != option.size()) return false;
  for (std::size_t i = 0; i < option.size(); ++i) {
    if (argument[i] != static_cast<typename Text::value_type>(option[i])) return false;
  }
  return true;
}

template <typename Text>
bool IsOption(const Text& argument, const Option& option) {
  if (option.short_name != '\0' && Spells(argument, std::string{'-', option.short_name})) {
    return true;
  }
  return Spells(argument, "--" + std::string(option.long_name));
}

// Options may come before or after folders; a lone "-" is a folder named "-",
// as any other word that does not start with a dash.
template <typename Text>
CommandLine<Text> Parse(Program program, const std::vector<Text>& arguments) {
  CommandLine<Text> line;
  const std::vector<Option> options = OptionsOf(program);
  bool options_ended = false;
  for (const Text& argument : arguments) {
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      line.operands.push_back(argument);
      continue;
    }
    const Option* found = nullptr;
    for (const Option& option : options) {
      if (IsOption(argument, option)) found = &option;
    }
    if (found == nullptr) {
      line.request = Request::kUnknownOption;
      line.unknown = argument;
      return line;
    }
    switch (found->name) {
      case OptionName::kQuiet:
        line.quiet = true;
        break;
      case OptionName::kEndOfOptions:
        options_ended = true;
        break;
      case OptionName::kHelp:
        line.request = Request::kHelp;
        return line;
      case OptionName::kVersion:
        line.request = Request::kVersion;
        return line;
    }
  }
  return line;
}

// "Usage: PROG [OPTION]... [FOLDER]..." and its line end.
std::string UsageLine(Program program);

// The whole answer to --help, made from the table.
std::string HelpText(Program program);

// The answer to --version.
std::string VersionText(Program program, std::string_view version);

// The two lines of a wrong command line, each naming the program; `what` is
// already shown safely.
std::string UsageError(Program program, std::string_view what);

// What UsageError() says of an unknown option.
std::string UnknownOption(std::string_view shown_option);

}  // namespace quorvel::command_line
