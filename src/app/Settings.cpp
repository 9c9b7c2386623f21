#include "app/Settings.h"

#include <QFileInfo>
#include <QSettings>

namespace app {

Settings::Settings() = default;

Settings::Settings(std::unique_ptr<QSettings> store) : m_store(std::move(store)) {}

Settings::~Settings() = default;

std::unique_ptr<QSettings> Settings::userStore()
{
    return std::make_unique<QSettings>(QStringLiteral("paneltool"), QStringLiteral("paneltool"));
}

void Settings::setStore(std::unique_ptr<QSettings> store)
{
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
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    setValue(QStringLiteral("folders/") + kind, isFolder ? info.absoluteFilePath() : info.absolutePath());
}

}  // namespace app
