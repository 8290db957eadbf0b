#include "widgets/WebEngine.h"

#include "widgets/WebModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

// Qt's GUI library exports this for Qt's own modules; it is declared only in Qt's private headers.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QOpenGLContext* sharedContext = nullptr;

void DropSharedContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete std::exchange(sharedContext, nullptr);
}

// The engine draws through OpenGL contexts that share their textures with one context of the
// application's. Qt makes that context as the application starts when asked to, which costs
// start-up the time of setting OpenGL up; it is made here instead, before the engine's libraries
// are loaded, which look for it. Where OpenGL cannot start (no display) the context stays invalid,
// which tells the engine to draw in software; without any, the engine would fail.
void ShareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    sharedContext = new QOpenGLContext;
    sharedContext->create();
    qt_gl_set_global_share_context(sharedContext);
    qAddPostRoutine(DropSharedContext);
}

// The module stands at its place relative to the program, installed as in the build tree. Test
// programs, built in folders of their own, find it by its name through the run path their build
// gives them.
QString ModulePath()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(WebModuleFromProgram));
    return QFile::exists(installed) ? installed : QString::fromLatin1(WebModuleName);
}

WebEngine* Load(QString& error)
{
    ShareOpenGLContexts();
    const QString path = ModulePath();
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<WebEngineEntry>(dlsym(module, WebEngineEntryName));
    if (!entry) {
        error = u"в модуле %1 нет функции %2"_s.arg(path, QString::fromLatin1(WebEngineEntryName));
        return nullptr;
    }
    return entry();
}

} // namespace

WebEngine* WebEngine::Get(QString& error)
{
    static QString failure;
    static WebEngine* const engine = Load(failure);
    error = failure;
    return engine;
}
