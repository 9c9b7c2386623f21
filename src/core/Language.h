// The language of the programs' texts. They are written in Chinese; English
// comes from a translation (paneltool_en.qm), which also covers panelsim and
// panelctl. Qt's own texts (standard buttons, file and colour dialogs) follow
// from the translations Qt installs.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;
class QTranslator;

namespace core {

enum class Language { Chinese, English };

// "zh" or "en", as written in settings and on the command line.
QString languageCode(Language language);
std::optional<Language> languageOfCode(const QString& code);

// The language of the translators installed now (Chinese before any).
Language shownLanguage();

// The desktop's: English when its first interface language is English,
// Chinese otherwise.
Language systemLanguage();

// Takes "--lang CODE" or "--lang=CODE" out of `args` (the program name
// first). Nothing when absent; an error text when the code is unknown.
std::optional<Language> takeLanguageArgument(QStringList& args, QString* error);
// The same before an application exists (argv is left as it is).
std::optional<Language> languageArgument(int argc, char** argv);

// The folder of paneltool_en.qm: beside the program in the build tree, in
// share/paneltool/translations once installed.
QString translationsFolder();

// The translators of the running program. Switching installs the new ones
// and removes the old, so every widget receives a LanguageChange.
class Translations {
public:
    explicit Translations(QString folder = translationsFolder());
    ~Translations();

    // False when a translation the language needs is missing (the texts
    // then stay in the language they are written in).
    bool use(Language language);
    Language language() const { return m_language; }
    // Whether Qt's own texts are in `language` (false when Qt's translation
    // for it is not installed).
    bool qtTranslated() const { return m_qtTranslated; }

private:
    void remove();

    QString m_folder;
    Language m_language = Language::Chinese;
    bool m_qtTranslated = false;
    std::unique_ptr<QTranslator> m_own;
    std::unique_ptr<QTranslator> m_qt;
};

// The language the user chose, remembered in settings (key "language",
// "zh" or "en"). Tests give it settings of their own.
class LanguageSetting {
public:
    LanguageSetting(QSettings& settings, Translations& translations);
    // Without a store: a choice holds for this run only.
    explicit LanguageSetting(Translations& translations);

    // Uses the language of the command line, else the one saved, else the
    // desktop's. A language named on the command line is not saved.
    Language start(std::optional<Language> fromArguments);
    // Switches at once and saves the choice.
    void choose(Language language);
    Language language() const { return m_translations.language(); }
    Translations& translations() { return m_translations; }

private:
    QSettings* m_settings = nullptr;
    Translations& m_translations;
};

}  // namespace core
