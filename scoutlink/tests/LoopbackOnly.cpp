// Every test program of the search limits it to loopback before any test runs, also when it is
// started outside ctest, so that no test broadcasts on a real network.
#include <cstdlib>

namespace {

const bool kLoopbackOnly = [] {
    setenv("TARNVIEW_SCOUT_LOOPBACK_ONLY", "1", 1);
    setenv("TARNVIEW_SCOUT_SEARCH_MS", "1500", 0);
    return true;
}();

}  // namespace
