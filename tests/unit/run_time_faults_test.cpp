// The run time's faults as Quorvel.exe throws them, with its own hooks linked
// in: each is caught, as what it is, and its text reaches the error box. Its
// own program, since GoogleTest links in the library's hooks.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "window/error_box.h"

namespace {

struct Fault {
  const char* name;
  void (*make)();
  bool out_of_memory;  // a std::bad_alloc, which a caller may catch as such
};

const char* volatile no_text = nullptr;  // read at run time, so no warning forestalls it

const Fault kFaults[] = {
    {"substring past the end", [] { (void)std::string("ab").substr(3); }, false},
    {"vector element out of range", [] { (void)std::vector<int>(2).at(2); }, false},
    {"vector longer than the largest", [] { std::vector<int>().reserve(SIZE_MAX); }, false},
    {"string from no text", [] { (void)std::string(no_text); }, false},
    {"allocation past the largest array",
     [] { (void)std::allocator<int>().allocate(SIZE_MAX / 2); }, true},
    {"allocation past the address space",
     [] { (void)std::allocator<int>().allocate(SIZE_MAX / 4); }, true},
};

// Empty where the fault was thrown and caught as it should be.
std::string Problem(const Fault& fault) {
  try {
    fault.make();
  } catch (const std::bad_alloc&) {
    return fault.out_of_memory ? "" : "thrown as std::bad_alloc";
  } catch (const std::exception& error) {
    if (fault.out_of_memory) return "not thrown as std::bad_alloc";
    const std::string text = error.what() != nullptr ? error.what() : "";
    if (text.empty()) return "thrown without its text";
    try {
      throw;
    } catch (...) {
      if (quorvel::UnexpectedErrorBox().details != text) return "its text is not in the box";
    }
    return "";
  }
  return "not thrown";
}

}  // namespace

int main() {
  int failed = 0;
  for (const Fault& fault : kFaults) {
    const std::string problem = Problem(fault);
    if (problem.empty()) continue;
    std::fprintf(stderr, "%s: %s\n", fault.name, problem.c_str());
    ++failed;
  }
  std::printf("%d of %zu faults as they should be\n", static_cast<int>(std::size(kFaults)) - failed,
              std::size(kFaults));
  return failed == 0 ? 0 : 1;
}
