// Part of every library zep_loadable_library builds: what the library's own C++ runtime holds is given back
// when the library is unloaded.
//
// The statically linked C++ runtime takes a pool for exceptions thrown when
// memory runs out as the library loads, and keeps it for the life of the
// process; a library that is unloaded would leave it behind, once for every
// load.
namespace __gnu_cxx {
void __freeres();
}

namespace {

struct RuntimeRelease {
  ~RuntimeRelease() { __gnu_cxx::__freeres(); }
} runtimeRelease;

}  // namespace
