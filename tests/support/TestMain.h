// One test executable runs every test class registered in it.
#pragma once

#include <QObject>
#include <functional>

namespace testing {

struct Registration {
    explicit Registration(std::function<QObject*()> make);
};

} // namespace testing

#define PIECEWORK_TEST(Class) static testing::Registration registration_##Class([] { return new Class; });
