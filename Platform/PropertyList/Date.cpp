// Reading the wall clock as a Date.
#include "Platform/PropertyList/Date.h"

#include <chrono>

namespace ulv {

Date Date::now() {
    using namespace std::chrono;
    return fromUnix(duration<double>(system_clock::now().time_since_epoch()).count());
}

}  // namespace ulv
