// Running a check where file permissions apply. CI runs the tests as root, whom no
// permission stops; so the check runs in a forked child that first drops to the
// unprivileged user "nobody" (as any other user it runs as that user).
#pragma once

#include <functional>
#include <string>

// Runs check in a child process and gives its answer, carried back by the exit code:
// true when the check held. The folder `shared` (and the folders above it) must be
// reachable by the unprivileged user: it is opened to others before the child starts.
bool holds_unprivileged(const std::string& shared, const std::function<bool()>& check);
