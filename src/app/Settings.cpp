/*
 * Keeps the tool's remembered values in one of two places: a QSettings store when there is one,
 * otherwise a map in memory. Reads and writes pick the place by testing m_store on each call, so
 * setStore() can switch between them during a run. userStore() checks the settings file before a
 * QSettings is made on it, and the folder methods are built on value() and setValue() under keys
 * starting with "folders/".
 */
#include "app/Settings.h"

#include "core/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace app {

Settings::Settings() = default;

Settings::Settings(std::unique_ptr<QSettings> store) : m_store(std::move(store)) {}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// needs the whole type to delete it.
Settings::~Settings() = default;

QString Settings::userStorePath()
{
    // Where QSettings keeps "paneltool"/"paneltool" on this platform; known
    // without making one, as making one reads the file.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/paneltool/paneltool.conf");
#else
    return QSettings(QStringLiteral("paneltool"), QStringLiteral("paneltool")).fileName();
#endif
}

// `problem` must not be null: it is filled on refusal and cleared otherwise.
std::unique_ptr<QSettings> Settings::userStore(QString* problem)
{
    QFile file;
    const core::FileError e = core::openInputFile(file, userStorePath());
    // A System fault does not stop the store from being made; another kind of fault returns null,
    // which setStore() takes as memory only.
    if (!e.ok() && e.kind != core::FileFault::System) {
        *problem = QCoreApplication::translate("app::Settings", "设置文件 %1：没有读取，以默认设置启动，不写入该文件")
                       .arg(e.message());
        return nullptr;
    }
    problem->clear();
    return std::make_unique<QSettings>(QStringLiteral("paneltool"), QStringLiteral("paneltool"));
}

void Settings::setStore(std::unique_ptr<QSettings> store)
{
    // Values set in memory before this are dropped, not copied into the new store.
    m_store = std::move(store);
    m_memory.clear();
}

QVariant Settings::value(const QString& key, const QVariant& fallback) const
{
    return m_store ? m_store->value(key, fallback) : m_memory.value(key, fallback);
}

bool Settings::contains(const QString& key) const
{
    return m_store ? m_store->contains(key) : m_memory.contains(key);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    if (m_store)
        m_store->setValue(key, value);
    else
        m_memory.insert(key, value);
}

void Settings::clear()
{
    if (m_store)
        m_store->clear();
    m_memory.clear();
}

void Settings::sync()
{
    if (m_store)
        m_store->sync();
}

QString Settings::lastFolder(const QString& kind) const
{
    return value(QStringLiteral("folders/") + kind).toString();
}

void Settings::rememberFolder(const QString& kind, const QString& path, bool isFolder)
{
    // An empty path leaves the folder noted earlier in place.
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // For a file "/data/pics/a.bmp" this keeps "/data/pics"; the folder "/data/pics" passed
    // without isFolder would be kept as "/data".
    setValue(QStringLiteral("folders/") + kind, isFolder ? info.absoluteFilePath() : info.absolutePath());
}

}  // namespace app
