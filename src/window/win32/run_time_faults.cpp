// The run time reports a fault in its containers and strings (a length past
// the largest, an index out of range) by throwing std::length_error and its
// kin. Their text lives in an older string class of the run time, whose code
// and unwind tables came to a fifth of Quorvel.exe. These take their place:
// the same fault is thrown with the same text, as an exception of its own, and
// ends the program in the error box as before.
#include <exception>
#include <new>

namespace {

// Holds the run time's text, always a literal, so that it cannot fail to copy.
class RunTimeFault : public std::exception {
 public:
  explicit RunTimeFault(const char* text) noexcept : text_(text) {}
  [[nodiscard]] const char* what() const noexcept override { return text_; }

 private:
  const char* text_;
};

}  // namespace

// The run time names these here; the program's own are linked in place of the library's.
// NOLINTBEGIN(cert-dcl58-cpp,bugprone-reserved-identifier,readability-identifier-naming)
namespace std {

[[noreturn]] void __throw_bad_alloc() { throw bad_alloc(); }

[[noreturn]] void __throw_bad_array_new_length() { throw bad_array_new_length(); }

[[noreturn]] void __throw_length_error(const char* text) { throw RunTimeFault(text); }

[[noreturn]] void __throw_logic_error(const char* text) { throw RunTimeFault(text); }

// Without its numbers: formatting them would link in the formatted output left out before.
[[noreturn]] void __throw_out_of_range_fmt(const char* text, ...) { throw RunTimeFault(text); }

}  // namespace std
// NOLINTEND(cert-dcl58-cpp,bugprone-reserved-identifier,readability-identifier-naming)
