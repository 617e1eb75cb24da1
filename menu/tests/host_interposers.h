// The registration tests' view of the plug-in's calls into the host.
//
// The test program defines three of the host's exported functions itself and exports them,
// so the plug-in's calls reach them first (the dynamic linker looks in the program before
// the host library): each notes the call or fails it on request, and otherwise passes it
// on to the host's own function.
//   - dvscene::declare: every declaration is noted;
//   - dvscene::operator new: the next scene made can be made to fail as if memory ran out;
//   - dvquery's constructor: every query made can be made to fail the same way, as a host
//     without a scripting kit would.
#pragma once

#include <string>
#include <vector>

class dxscene;

namespace menu_test {

struct declaration {
    std::string name;
    dxscene* scene;
    int flags;
};

// The declarations so far, oldest first.
std::vector<declaration>& declarations();

// The next scene made with `new` throws std::bad_alloc; later ones are made again.
void fail_next_scene();

// While an instance lives, making a query throws std::bad_alloc.
class no_queries {
public:
    no_queries();
    ~no_queries();
    no_queries(const no_queries&) = delete;
    no_queries& operator=(const no_queries&) = delete;
};

}  // namespace menu_test
