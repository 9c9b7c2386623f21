/*
 * Finds out which language to show, from the command line, the settings or the desktop, and
 * installs the translators for it. LanguageSetting makes the choice and hands it to Translations,
 * which loads and owns the translators and records the result in g_shown, where shownLanguage()
 * reads it. Chinese is the fallback throughout: it needs no translation of the program's own
 * texts.
 */
#include "core/Language.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <atomic>
#include <cstring>

namespace core {

namespace {
// Also the file translationsFolder() looks for, so a folder counts as found only when use() can
// find its translation there.
const QString kOwnFile = QStringLiteral("paneltool_en.qm");
// Atomic, so a thread may read it while another switches the language.
std::atomic<Language> g_shown{Language::Chinese};
}  // namespace

Language shownLanguage()
{
    return g_shown;
}

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<Language> languageOfCode(const QString& code)
{
    // The match is exact: "EN" or "en_US" gives nothing.
    if (code == QLatin1String("en"))
        return Language::English;
    if (code == QLatin1String("zh"))
        return Language::Chinese;
    return std::nullopt;
}

Language systemLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    // Only the first entry counts, and only its language: "en-GB" gives English, while "de-DE"
    // followed by "en-US" gives Chinese.
    if (!languages.isEmpty() && QLocale(languages.first()).language() == QLocale::English)
        return Language::English;
    return Language::Chinese;
}

std::optional<Language> takeLanguageArgument(QStringList& args, QString* error)
{
    std::optional<Language> chosen;
    // The index moves on only past arguments that stay. After a removal the next one has slid into
    // place i: from {prog, --lang, en, x}, remove(1, 2) leaves x at 1.
    for (int i = 1; i < args.size();) {
        QString code;
        if (args[i] == QLatin1String("--lang") && i + 1 < args.size()) {
            code = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(QLatin1String("--lang="))) {
            code = args[i].mid(7);
            args.removeAt(i);
        } else if (args[i] == QLatin1String("--lang")) {
            // A last "--lang" without a value leaves `code` empty, which is refused below like an
            // unknown code.
            args.removeAt(i);
        } else {
            ++i;
            continue;
        }
        // The option may be repeated; the last one wins, but an unknown code anywhere ends the
        // search with the error.
        chosen = languageOfCode(code);
        if (!chosen) {
            *error = QCoreApplication::translate("core::Language", "--lang：应为 zh 或 en");
            return std::nullopt;
        }
    }
    return chosen;
}

std::optional<Language> languageArgument(int argc, char** argv)
{
    // Reports no error: an unknown code just leaves nothing chosen, even after a valid one, and a
    // last "--lang" without a value is passed over.
    std::optional<Language> chosen;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lang") && i + 1 < argc)
            chosen = languageOfCode(QString::fromLocal8Bit(argv[++i]));
        else if (!std::strncmp(argv[i], "--lang=", 7))
            chosen = languageOfCode(QString::fromLocal8Bit(argv[i] + 7));
    }
    return chosen;
}

QString translationsFolder()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString places[] = {here.filePath(QStringLiteral("translations")),
                              here.filePath(QLatin1String(build::kTranslationsFromBin)),
                              here.filePath(QLatin1String(build::kTranslationsFromHelper))};
    for (const QString& place : places)
        if (QFileInfo::exists(place + QLatin1Char('/') + kOwnFile))
            return QDir::cleanPath(place);
    // With the file in none of the places the first is returned anyway; loading from it then fails
    // and use() returns false.
    return places[0];
}

Translations::Translations(QString folder) : m_folder(std::move(folder)) {}

Translations::~Translations()
{
    remove();
}

void Translations::remove()
{
    g_shown = Language::Chinese;
    // The application holds plain pointers to installed translators, so each is taken out before
    // it is deleted.
    if (m_own)
        QCoreApplication::removeTranslator(m_own.get());
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt.get());
    m_own.reset();
    m_qt.reset();
}

bool Translations::use(Language language)
{
    remove();
    // Keeps the language asked for even if its translation fails to load; g_shown below then says
    // Chinese.
    m_language = language;
    m_qtTranslated = language == Language::English;  // Qt's texts are English
    bool ok = true;
    if (language == Language::English) {
        m_own = std::make_unique<QTranslator>();
        ok = m_own->load(kOwnFile, m_folder);
        if (ok)
            QCoreApplication::installTranslator(m_own.get());
        else
            m_own.reset();
    } else {
        m_qt = std::make_unique<QTranslator>();
        // Only m_qtTranslated tells of a missing Qt translation. `ok` stays true, as the program's
        // own texts are complete without it.
        m_qtTranslated = m_qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (m_qtTranslated)
            QCoreApplication::installTranslator(m_qt.get());
        else
            m_qt.reset();
    }
    g_shown = ok ? language : Language::Chinese;
    // Without a running application there is nobody to send the event to.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return ok;
    // Removing the old translators alone sends no event when nothing new was
    // installed (Chinese without Qt's translation): tell the widgets anyway.
    if (!m_own && !m_qt) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    return ok;
}

namespace {
const QString kLanguageKey = QStringLiteral("language");
}  // namespace

LanguageSetting::LanguageSetting(QSettings& settings, Translations& translations)
    : m_settings(&settings), m_translations(translations)
{
}

LanguageSetting::LanguageSetting(Translations& translations) : m_translations(translations) {}

Language LanguageSetting::start(std::optional<Language> fromArguments)
{
    const QString saved = m_settings ? m_settings->value(kLanguageKey).toString() : QString();
    // A saved value that is missing or unknown, such as "fr", falls through to the desktop's
    // language.
    const Language language = fromArguments ? *fromArguments : languageOfCode(saved).value_or(systemLanguage());
    m_translations.use(language);
    return language;
}

void LanguageSetting::choose(Language language)
{
    // Saved even when the language is already shown, so choosing the one given by --lang makes it
    // last beyond this run.
    if (m_settings) {
        m_settings->setValue(kLanguageKey, languageCode(language));
        m_settings->sync();
    }
    if (language != m_translations.language())
        m_translations.use(language);
}

}  // namespace core
