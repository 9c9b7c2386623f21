// What the tool remembers between runs: port, rate, model, palette, display
// modes, folders, window position, the send box's history. The programs keep
// it in the user's settings (QSettings "paneltool"/"paneltool"); a store made
// without one keeps everything in memory for the run only, so tests and
// benchmarks neither see nor change what the user's tool remembers.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QSettings;

namespace app {

class Settings {
public:
    Settings();  // in memory only
    explicit Settings(std::unique_ptr<QSettings> store);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The file the user's own store lives in.
    static QString userStorePath();
    // The user's own store; null and why when its file is there but is no
    // regular file (a FIFO would hold the start for ever before QSettings
    // read a byte): the program then runs on defaults in memory and leaves
    // that file as it is.
    static std::unique_ptr<QSettings> userStore(QString* problem);
    // From here on, `store` (in memory again when null).
    void setStore(std::unique_ptr<QSettings> store);

    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    // Forgets everything: the next start is a first one.
    void clear();
    // Writes what changed to the store's file now.
    void sync();

    // The folder a chooser of `kind` ("pictures", "fonts", "lists", "logs")
    // last left off in; empty when none.
    QString lastFolder(const QString& kind) const;
    // Notes the folder of `path` (a file's, or the folder itself) for `kind`.
    void rememberFolder(const QString& kind, const QString& path, bool isFolder = false);

private:
    std::unique_ptr<QSettings> m_store;
    QVariantMap m_memory;
};

}  // namespace app
