#pragma once
// The game's event ids on the framework's event bus.
namespace hello {
enum HelloEvents : int {
    // A spinner finished a full turn; one argument: its turn count (int).
    Turned = 1001,
};
}  // namespace hello
