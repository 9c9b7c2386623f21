#pragma once

#include <QtTest>

// The test files of a folder share one program (see tests/CMakeLists.txt):
// linking and moc-ing a program for each file cost more than the tests. Each
// file registers its class under its own name (tst_x for tst_x.cpp), and the
// program runs the one its first argument names, so that ctest still runs,
// times and reports every file on its own. The macros do what QTEST_MAIN,
// QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN do for a program of one file.
namespace testing {

using TestMain = int (*)(int argc, char **argv);

bool registerTest(const char *sourceFile, TestMain main);

} // namespace testing

#define PANELTOOL_TEST_WRAPPER(TestObject, ...)                                                     \
    static int run##TestObject(int argc, char *argv[])                                                  \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] static const bool registered##TestObject = testing::registerTest(__FILE__, run##TestObject);

#define PANELTOOL_TEST_MAIN(TestObject) PANELTOOL_TEST_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define PANELTOOL_TEST_GUILESS_MAIN(TestObject) \
    PANELTOOL_TEST_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define PANELTOOL_TEST_APPLESS_MAIN(TestObject) PANELTOOL_TEST_WRAPPER(TestObject)
