// The bare life of a program: a Qt application without windows that quits in order on
// SIGTERM, SIGINT and SIGHUP.
#pragma once

namespace ulv::AppShell {

int run(int argc, char** argv);

}  // namespace ulv::AppShell
