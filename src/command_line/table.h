// What a program's command line is made of: its option table and the words of
// its help. Each program owns one; the parser and the help are shared, so
// that all answer a command line the same way and the help texts, the manual
// pages and the README can be checked against them.
#pragma once

#include <span>
#include <string_view>

namespace quorvel::command_line {

enum class OptionName { kQuiet, kHelp, kVersion, kEndOfOptions };

struct Option {
  OptionName name;
  char short_name;  // '\0': none
  std::string_view long_name;
  std::string_view help;
};

// The options every program that takes them describes alike.
inline constexpr Option kHelpOption{OptionName::kHelp, 'h', "help", "show the help and exit"};
inline constexpr Option kVersionOption{OptionName::kVersion, '\0', "version",
                                       "show the version and exit"};
inline constexpr Option kEndOfOptions{OptionName::kEndOfOptions, '\0', "",
                                      "end the options: every argument after it is a folder"};

struct Program {
  std::string_view name;
  std::span<const Option> options;  // in the order the help lists them
  std::string_view operands;        // the usage line after "[OPTION]...", empty for none
  std::string_view about;           // the paragraph below the usage line
  std::string_view end;             // the help's last paragraphs
};

// How a command line is written where the program runs: on Windows a switch
// may also start with "/", in any letter case, and "?" asks for the help.
enum class Syntax { kPosix, kWindows };

}  // namespace quorvel::command_line
