#include "TestMain.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace testing {

namespace {

std::map<std::string, TestMain> &registry()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

// "…/ui/main/tst_main_window.cpp" -> "tst_main_window"; __FILE__ may be
// relative (ccache rewrites the paths below the source tree).
std::string testName(const char *sourceFile)
{
    std::string name(sourceFile);
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool registerTest(const char *sourceFile, TestMain main)
{
    const std::string name = testName(sourceFile);
    if (!registry().emplace(name, main).second) {
        std::fprintf(stderr, "two tests named %s in one program\n", name.c_str());
        std::abort();
    }
    return true;
}

} // namespace testing

int main(int argc, char **argv)
{
    const auto &tests = testing::registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\nTEST is one of:\n", argv[0]);
        for (const auto &test : tests)
            std::fprintf(stderr, "  %s\n", test.first.c_str());
        return 2;
    }
    // QtTest reads its options from what follows the name; the program's
    // name stays first, and argv stays ended by a null pointer.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
