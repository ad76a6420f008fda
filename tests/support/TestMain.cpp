#include "tests/support/TestMain.h"
#include "tests/support/TestDb.h"

#include "ui/ErrorReport.h"
#include "ui/Locale.h"

#include <QTest>
#include <cstdio>
#include <cstring>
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
// the arguments go to Qt Test). --templates builds the template databases of the executable's
// fixtures and runs nothing; --classes lists the classes.
int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    ui::setRussianLocale(); // as the program starts
    if (argc == 2 && std::strcmp(argv[1], "--templates") == 0) {
        try {
            testing::buildTemplates();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--classes") == 0) {
        for (const auto& make : testing::registry()) {
            std::unique_ptr<QObject> test(make());
            std::printf("%s\n", test->metaObject()->className());
        }
        return 0;
    }
    int failures = 0;
    QString only;
    std::vector<char*> args(argv, argv + argc);
    if (argc > 1 && argv[1][0] != '-') {
        only = QString::fromLocal8Bit(argv[1]);
        args.erase(args.begin() + 1);
    }
    bool ran = false;
    for (const auto& make : testing::registry()) {
        std::unique_ptr<QObject> test(make());
        if (!only.isEmpty() && only != QLatin1String(test->metaObject()->className())) continue;
        ran = true;
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    if (!ran) {
        std::fprintf(stderr, "no test class %s\n", qPrintable(only));
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
