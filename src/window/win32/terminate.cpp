// The C++ run time's own terminate handler writes the exception's type,
// demangled, to a console that this program never has, and then aborts.
// Its demangler and the formatted output it pulls in were an eighth of
// Quorvel.exe; this one only aborts, which is all that a user sees of either.
#include <cstdlib>

// The run time names its default handler here; a definition of the program's
// own is linked in place of the library's.
namespace __gnu_cxx {  // NOLINT(cert-dcl58-cpp): the run time's own hook

void __verbose_terminate_handler();  // NOLINT(bugprone-reserved-identifier,readability-identifier-naming)

void __verbose_terminate_handler() {  // NOLINT(bugprone-reserved-identifier,readability-identifier-naming)
  std::abort();
}

}  // namespace __gnu_cxx
