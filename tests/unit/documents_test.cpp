// What the documents for users say about the error box: each advice the box
// gives, and each error the reset tells apart, as the code has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "banlist/problem.h"
#include "report/failure_report.h"

#ifndef _WIN32
#include <cstring>
#endif

namespace quorvel::test {
namespace {

// Every number the system can give for a failed open, and somewhat more.
#ifdef _WIN32
constexpr int kLargestErrorCode = 16000;
#else
constexpr int kLargestErrorCode = 4095;
#endif

std::string ReadDocument(const std::string& relative) {
  const std::string path = std::string(QUORVEL_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// How a document marks its headings.
enum class Format { kMarkdown, kText, kManual };

bool IsHeading(const std::vector<std::string>& lines, std::size_t i, Format format) {
  const std::string& line = lines[i];
  switch (format) {
    case Format::kMarkdown:
      return line.starts_with("# ") || line.starts_with("## ");
    case Format::kText:  // underlined
      return i + 1 < lines.size() && !line.empty() &&
             lines[i + 1].find_first_not_of("-=") == std::string::npos && !lines[i + 1].empty();
    case Format::kManual:
      return line.starts_with(".SH ");
  }
  return false;
}

// The document's section whose heading holds `heading`, up to the next heading.
std::string Section(const std::string& document, Format format, const std::string& heading) {
  const std::vector<std::string> lines = Lines(document);
  std::string section;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsHeading(lines, i, format)) {
      if (inside) break;
      inside = lines[i].find(heading) != std::string::npos;
    }
    if (inside) section += lines[i] + "\n";
  }
  return section;
}

// The words a reader sees: no markup, one space between words, lower case.
std::string Readable(std::string text, Format format) {
  if (format == Format::kManual) {
    text = std::regex_replace(text, std::regex(R"((^|\n)\.[A-Za-z]+ ?)"), "$1");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\ )"), " ");
    text = std::regex_replace(text, std::regex(R"(\\%|\\&|")"), "");
  }
  if (format == Format::kMarkdown) text = std::regex_replace(text, std::regex(R"([`*|])"), " ");
  text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct Document {
  const char* path;
  Format format;
  const char* heading;
};

const std::vector<Document>& Documents() {
  static const std::vector<Document> documents = {
      {"docs/files.md", Format::kMarkdown, "The error box"},
#ifdef _WIN32
      {"resources/README.txt", Format::kText, "error box"},
#else
      {"resources/quorvel.1.in", Format::kManual, "DIAGNOSTICS"},
#endif
  };
  return documents;
}

// The problem the reset gives for an error it does not tell apart.
BanListProblem OtherErrors() { return ProblemOfSystemError(0); }

// The errors of a failed open that get advice of their own.
std::vector<int> ErrorsToldApart() {
  std::vector<int> codes;
  for (int code = 1; code <= kLargestErrorCode; ++code) {
    if (ProblemOfSystemError(code) != OtherErrors()) codes.push_back(code);
  }
  return codes;
}

// Every problem the box has advice for: each that the reset may give.
std::set<BanListProblem> Problems() {
  std::set<BanListProblem> problems;
  for (int problem = static_cast<int>(BanListProblem::kGameFolderMissing);
       problem <= static_cast<int>(BanListProblem::kWorkingFolderUnknown); ++problem) {
    problems.insert(static_cast<BanListProblem>(problem));
  }
  return problems;
}

// How a document names an error: POSIX by its symbol, which says more than its
// number, Windows by its number, which is what the box shows.
std::regex ErrorName(int code) {
#ifdef _WIN32
  return std::regex("(^|[^0-9])" + std::to_string(code) + "($|[^0-9])");
#else
  std::string name = strerrorname_np(code);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::regex("\\b" + name + "\\b");
#endif
}

std::string ReadableSection(const Document& document) {
  const std::string section =
      Section(ReadDocument(document.path), document.format, document.heading);
  EXPECT_FALSE(section.empty()) << document.path << " has no section \"" << document.heading
                                << "\"";
  return Readable(section, document.format);
}

TEST(Documents, ShowEveryAdviceOfTheErrorBox) {
  for (const Document& document : Documents()) {
    const std::string text = ReadableSection(document);
    for (const BanListProblem problem : Problems()) {
      std::string advice = FailureReportFor(BanListError(problem, 0, ""), Audience::kWindow).advice;
      if (advice.ends_with('.')) advice.pop_back();  // a table cell may go without
      EXPECT_TRUE(text.find(Readable(advice, Format::kText)) != std::string::npos)
          << document.path << " lacks the advice \"" << advice << "\"";
    }
  }
}

TEST(Documents, ListEveryErrorThatHasAdviceOfItsOwn) {
  const std::vector<int> codes = ErrorsToldApart();
  ASSERT_FALSE(codes.empty());
  for (const Document& document : Documents()) {
    const std::string text = ReadableSection(document);
    for (const int code : codes) {
      EXPECT_TRUE(std::regex_search(text, ErrorName(code)))
          << document.path << " does not list error " << code;
    }
  }
}

}  // namespace
}  // namespace quorvel::test
