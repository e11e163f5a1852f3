// A program's word that a frame is on the screen: its windows painted through their backing stores
// and taken by the X server, so that a picture of the screen taken after it shows that frame.
#pragma once

#include <vector>

class QWidget;

namespace ulv::test {

// Once each window is mapped and exposed, paints its whole frame now and flushes it to the X server,
// then waits for the server's answer to a request sent after, so that everything before it (the
// frame's pixels among them) has been carried out. False when a window was not exposed in time. A
// probe calls it after the state it describes is set, and says so only then.
bool paintAndFlush(const std::vector<QWidget*>& windows);

}  // namespace ulv::test
