#include "tests/support/TestMain.h"

#include "ui/ErrorReport.h"
#include "ui/Locale.h"

#include <QTest>
#include <memory>
#include <vector>

namespace testing {
namespace {
std::vector<std::function<QObject*()>>& registry() {
    static std::vector<std::function<QObject*()>> r;
    return r;
}
} // namespace

Registration::Registration(std::function<QObject*()> make) {
    registry().push_back(std::move(make));
}

} // namespace testing

// Runs every registered class; a first argument naming a class runs that class alone (the rest of
// the arguments go to Qt Test).
int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    ui::setRussianLocale(); // as the program starts
    int failures = 0;
    QString only;
    std::vector<char*> args(argv, argv + argc);
    if (argc > 1 && argv[1][0] != '-') {
        only = QString::fromLocal8Bit(argv[1]);
        args.erase(args.begin() + 1);
    }
    for (const auto& make : testing::registry()) {
        std::unique_ptr<QObject> test(make());
        if (!only.isEmpty() && only != QLatin1String(test->metaObject()->className())) continue;
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failures == 0 ? 0 : 1;
}
