// Ending the program: every event loop, the modal ones included, is told to finish.
#pragma once

#include <functional>

namespace ui {

void requestEnd();
// Tests replace what ending does (an empty function restores the real end); returns the previous.
std::function<void()> setEndHandler(std::function<void()> handler);

} // namespace ui
