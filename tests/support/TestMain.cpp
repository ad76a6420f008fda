#include "tests/support/TestMain.h"
#include "tests/support/TestDb.h"

#include "ui/ErrorReport.h"
#include "ui/Locale.h"

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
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

namespace {
std::map<std::string, std::pair<int, int>>& screens() {
    static std::map<std::string, std::pair<int, int>> s;
    return s;
}

// The offscreen platform's one screen, of the size the class asks for (1920 x 1200 by default), set
// up before the application starts; returns the file that describes it, which the platform reads as
// it starts. Another platform (a real display) is left alone.
std::string chooseScreen(const char* className) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "offscreen") != 0) return {};
    int width = 1920, height = 1200;
    if (className)
        if (const auto at = screens().find(className); at != screens().end()) {
            width = at->second.first;
            height = at->second.second;
        }
    const std::string config =
        (std::filesystem::temp_directory_path() / ("piecework-screen-" + std::to_string(getpid()) + ".json"))
            .string();
    if (std::FILE* file = std::fopen(config.c_str(), "w")) {
        std::fprintf(file,
                     "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %d, "
                     "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                     width, height);
        std::fclose(file);
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        return config;
    }
    return {};
}
} // namespace

ScreenRegistration::ScreenRegistration(const char* className, int width, int height) {
    screens()[className] = {width, height};
}

} // namespace testing

// Runs every registered class; a first argument naming a class runs that class alone (the rest of
// the arguments go to Qt Test). --templates builds the template databases of the executable's
// fixtures and runs nothing; --classes lists the classes.
int main(int argc, char* argv[]) {
    const std::string screen = testing::chooseScreen(argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr);
    ui::Application app(argc, argv);
    if (!screen.empty()) std::remove(screen.c_str());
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
