#pragma once
// The main of a test program whose windows may hold a web view: Qt WebEngine needs OpenGL
// contexts shared before the application object exists, which QTEST_MAIN does not do.

#include <QApplication>
#include <QTest>

#define OV_GUI_TEST_MAIN(TestClass)                                    \
    int main(int argc, char* argv[])                                   \
    {                                                                  \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);    \
        QApplication app(argc, argv);                                  \
        TestClass test;                                                \
        return QTest::qExec(&test, argc, argv);                        \
    }
