#pragma once

#include <thread>

namespace app {

// The system's font configuration, as fontconfig reads it (its files of rules and
// its caches), is the largest single part of the window's start, and needs nothing
// of Qt. A reader made before the application object reads it on a thread of its own
// while Qt connects to the display and loads its plugins; wait(), or the reader's
// end, waits for it, before any face is looked up, and Qt then finds it read. The
// thread touches nothing of the program's. Where Qt does not read fonts through
// fontconfig (Windows) the reader does nothing.
class FontConfigurationReader {
public:
    FontConfigurationReader();
    void wait();

private:
    std::jthread m_reading;
};

}  // namespace app
