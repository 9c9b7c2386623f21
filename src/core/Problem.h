// What an operation could not do, as a value: the layers below the window
// return or emit it, the window shows it, panelctl prints it with its exit
// status, a test compares it.
#pragma once

#include <QMetaType>
#include <QString>
#include <initializer_list>
#include <optional>

namespace core {

enum class ProblemKind {
    Busy,        // the link is busy: a command awaits the module's report, or a download runs
    NotReady,    // something must come first: an open port, the palette, a closed port
    Input,       // a choice or an entry of the window is missing or unsuitable (a model, a size, a text)
    BadValue,    // a value does not fit its field of the command
    PortFailed,  // the port would not open
};

struct Problem {
    ProblemKind kind = ProblemKind::NotReady;
    QString text;    // translated, for a person
    QString detail;  // what the system said, for a trace; may be empty

    bool operator==(const Problem& other) const
    {
        return kind == other.kind && text == other.text && detail == other.detail;
    }
};

// The first problem among checks made in order; none when every one passed.
inline std::optional<Problem> firstProblem(std::initializer_list<std::optional<Problem>> checks)
{
    for (const std::optional<Problem>& p : checks)
        if (p)
            return p;
    return std::nullopt;
}

}  // namespace core

Q_DECLARE_METATYPE(core::Problem)
