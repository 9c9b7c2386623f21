/*
 * Stands in for the user's dialogs: what is asked is recorded, and the reply comes from the front
 * of a queue the test filled beforehand. The choosers get theirs through the template take(),
 * which must run with the mutex held because it changes the queue. The mutex is not recursive, so
 * slotNumber() has to release it before it calls message(), which locks it again.
 */
#include "support/FakePrompts.h"

namespace testing {

QString ownerName(QObject* owner)
{
    if (!owner)
        return QString();
    // An owner without an objectName is recorded under its class name, so an empty string stands
    // for no owner.
    return owner->objectName().isEmpty() ? QString::fromLatin1(owner->metaObject()->className())
                                         : owner->objectName();
}

QList<FakePrompts::Box> FakePrompts::boxes() const
{
    QMutexLocker l(&m_mutex);
    return m_boxes;
}

QStringList FakePrompts::texts() const
{
    QMutexLocker l(&m_mutex);
    QStringList t;
    for (const Box& b : m_boxes)
        t << b.text;
    return t;
}

QList<FakePrompts::Asked> FakePrompts::questions() const
{
    QMutexLocker l(&m_mutex);
    return m_asked;
}

QString FakePrompts::lastText() const
{
    QMutexLocker l(&m_mutex);
    return m_boxes.isEmpty() ? QString() : m_boxes.last().text;
}

void FakePrompts::clear()
{
    // The queued answers stay, and so do the public lists of titles, filters and initial values.
    QMutexLocker l(&m_mutex);
    m_boxes.clear();
    m_asked.clear();
}

int FakePrompts::count() const
{
    QMutexLocker l(&m_mutex);
    return int(m_boxes.size());
}

void FakePrompts::message(core::BoxKind kind, QObject* owner, const QString& text)
{
    Box b{kind, ownerName(owner), text};
    locked([&] { m_boxes.append(b); });
    // Called with the mutex free, so the handler may call boxes() or lastText() without a
    // deadlock.
    if (onBox)
        onBox(b);
}

core::Answer FakePrompts::question(core::QuestionKind kind, QObject* owner, const QString& text)
{
    QMutexLocker l(&m_mutex);
    m_asked.append({kind, ownerName(owner), text});
    if (m_answers.empty())
        return core::Answer::Yes;
    const core::Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

template <class T>
static T take(std::deque<T>& q, T dflt)
{
    if (q.empty())
        return dflt;
    T v = q.front();
    q.pop_front();
    return v;
}

std::optional<protocol::ColorRef> FakePrompts::pickColor(QObject*, protocol::ColorRef initial)
{
    QMutexLocker l(&m_mutex);
    colorInitials << initial;
    return take(m_colors, std::optional<protocol::ColorRef>());
}

QStringList FakePrompts::openFiles(QObject*, const QString& title, const QString& filter)
{
    QMutexLocker l(&m_mutex);
    titles << title;
    filters << filter;
    return take(m_files, QStringList());
}

QString FakePrompts::openFile(QObject*, const QString& filter)
{
    QMutexLocker l(&m_mutex);
    filters << filter;
    // Shares its queue with saveFile(): paths must be queued in the order the two are called.
    return take(m_file, QString());
}

QString FakePrompts::saveFile(QObject*, const QString& filter)
{
    QMutexLocker l(&m_mutex);
    filters << filter;
    return take(m_file, QString());
}

QString FakePrompts::folder(QObject*, const QString& title)
{
    QMutexLocker l(&m_mutex);
    titles << title;
    return take(m_folder, QString());
}

std::optional<int> FakePrompts::slotNumber(QObject*, int current, const SlotRefusal& refusal)
{
    locked([&] { slotInitials << current; });
    for (;;) {
        std::optional<int> answer;
        // Locked for the take alone, as refusal() and message() run below. With 5 and 7 queued and
        // 5 refused, one warning is recorded and 7 returned. An exhausted script gives no value,
        // which skips the refusal and ends the loop.
        locked([&] { answer = take(m_slots, std::optional<int>()); });
        const QString refused = answer && refusal ? refusal(*answer) : QString();
        if (refused.isEmpty())
            return answer;
        message(core::BoxKind::Warning, nullptr, refused);
    }
}

}  // namespace testing
