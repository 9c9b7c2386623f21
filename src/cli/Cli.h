// panelctl: the command-line companion. Each subcommand lives in a file of
// its own and registers itself here.
#pragma once

#include "comm/SerialLink.h"
#include "core/Prompts.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

namespace cli {

using RunFn = int (*)(const QStringList& args);

struct Subcommand {
    const char* name;
    const char* summary;
    RunFn run;
    bool gui;  // runs under a GUI application (fonts need one)
};

// Registers a subcommand; used by a static object in its file.
struct Register {
    Register(const char* name, const char* summary, RunFn run, bool gui = false);
};
const QList<Subcommand>& subcommands();

QTextStream& out();
QTextStream& err();

// Writes `text` whole to standard error (or output), one writer at a time:
// the modules of one command run on threads of their own. With a label,
// every line starts "[label] ".
void printLines(bool toError, const QString& label, const QString& text);

// Parses args with the parser; prints help and returns 0 for --help, prints
// a one-line error and returns 2 for bad arguments, or returns -1 to go on.
int parse(QCommandLineParser& parser, const QStringList& args, const QString& usage);

// The options every command that opens a port shares. `several`: --port may
// be given once per module, and --report writes the summary.
void addPortOptions(QCommandLineParser& parser, bool portRequired = true, bool several = false);
// The ports given, each once; empty and a message when one is named twice.
QStringList portsOption(const QCommandLineParser& parser, QString* error);
// --retries N of the downloads, and its value; -1 and a message on a bad one.
void addRetriesOption(QCommandLineParser& parser);
int retriesOption(const QCommandLineParser& parser, QString* error);
// Reads --baud; 0 and a message on a bad value.
int baudOption(const QCommandLineParser& parser, QString* error);

// Prompts that print to standard error and answer questions with "no"
// (or "yes" once told so: the user gave --yes).
class ConsolePrompts : public core::NoDialogPrompts {
public:
    void message(core::BoxKind kind, QObject* owner, const QString& text) override;
    core::Answer question(core::QuestionKind kind, QObject* owner, const QString& text) override;
    // While quiet, boxes are not printed (the port's own box on a failed
    // opening gives way to the session's line).
    void setQuiet(bool quiet) { m_quiet = quiet; }
    // Every line starts "[label] " (several modules at once).
    void setLabel(const QString& label) { m_label = label; }
    void setAnswerYes(bool yes) { m_yes = yes; }
    // Boxes of the error kind so far.
    int errorCount() const { return m_errors; }

private:
    QString m_label;
    int m_errors = 0;
    bool m_quiet = false;
    bool m_yes = false;
};

}  // namespace cli
