// The one table of the options of quorvel-clear, quorvel-open and quorvel, so
// that all answer a command line the same way and the help texts, the manual
// pages and the README can be checked against it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace quorvel::command_line {

enum class Program { kClear, kOpen, kWindow };

enum class OptionName { kQuiet, kHelp, kVersion, kEndOfOptions };

struct Option {
  OptionName name;
  char short_name;  // '\0': none
  std::string_view long_name;
  std::string_view help;
  bool clear;  // which programs take it
  bool open;
  bool window;
};

// How a command line is written where the program runs: on Windows a switch
// may also start with "/", in any letter case, and "?" asks for the help.
enum class Syntax { kPosix, kWindows };

constexpr char kWindowsSwitch = '/';
constexpr char kWindowsHelp = '?';

// Every option, in the order the help texts list them.
std::span<const Option> Options();

// The options `program` takes.
std::vector<Option> OptionsOf(Program program);

std::string_view ProgramName(Program program);

}  // namespace quorvel::command_line
