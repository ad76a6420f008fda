// One test executable runs every test class registered in it.
#pragma once

#include <QObject>
#include <functional>

namespace testing {

struct Registration {
    explicit Registration(std::function<QObject*()> make);
};

// The screen a test class runs on when it runs alone (as CTest runs it) on the offscreen platform;
// the others get a workstation's large screen, so that every window keeps its drawn size.
struct ScreenRegistration {
    ScreenRegistration(const char* className, int width, int height);
};

} // namespace testing

#define PIECEWORK_TEST(Class) static testing::Registration registration_##Class([] { return new Class; });
// A test class of code that needs no database server: its CTest entry runs without one
// (tests/CMakeLists.txt).
#define PIECEWORK_TEST_WITHOUT_SERVER(Class) PIECEWORK_TEST(Class)
#define PIECEWORK_SCREEN(Class, width, height)                                                               \
    static testing::ScreenRegistration screen_##Class(#Class, width, height);
