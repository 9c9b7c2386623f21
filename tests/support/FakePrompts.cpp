#include "support/FakePrompts.h"

namespace testing {

QString OwnerName(QObject* owner)
{
    if (!owner)
        return QString();
    return owner->objectName().isEmpty() ? QString::fromLatin1(owner->metaObject()->className())
                                         : owner->objectName();
}

QList<FakePrompts::Box> FakePrompts::Boxes() const
{
    QMutexLocker l(&mutex_);
    return boxes_;
}

QStringList FakePrompts::Texts() const
{
    QMutexLocker l(&mutex_);
    QStringList t;
    for (const Box& b : boxes_)
        t << b.text;
    return t;
}

QList<FakePrompts::Asked> FakePrompts::Questions() const
{
    QMutexLocker l(&mutex_);
    return asked_;
}

QString FakePrompts::LastText() const
{
    QMutexLocker l(&mutex_);
    return boxes_.isEmpty() ? QString() : boxes_.last().text;
}

void FakePrompts::Clear()
{
    QMutexLocker l(&mutex_);
    boxes_.clear();
    asked_.clear();
}

int FakePrompts::Count() const
{
    QMutexLocker l(&mutex_);
    return int(boxes_.size());
}

void FakePrompts::Message(core::BoxKind kind, QObject* owner, const QString& text)
{
    Box b{kind, OwnerName(owner), text};
    locked([&] { boxes_.append(b); });
    if (onBox)
        onBox(b);
}

core::Answer FakePrompts::Question(core::QuestionKind kind, QObject* owner, const QString& text)
{
    QMutexLocker l(&mutex_);
    asked_.append({kind, OwnerName(owner), text});
    if (answers_.empty())
        return core::Answer::Yes;
    const core::Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

template <class T>
static T Take(std::deque<T>& q, T dflt)
{
    if (q.empty())
        return dflt;
    T v = q.front();
    q.pop_front();
    return v;
}

std::optional<protocol::ColorRef> FakePrompts::PickColor(QObject*, protocol::ColorRef initial)
{
    QMutexLocker l(&mutex_);
    colorInitials << initial;
    return Take(colors_, std::optional<protocol::ColorRef>());
}

QStringList FakePrompts::OpenFiles(QObject*, const QString& filter)
{
    QMutexLocker l(&mutex_);
    filters << filter;
    return Take(files_, QStringList());
}

QString FakePrompts::OpenFile(QObject*, const QString& filter)
{
    QMutexLocker l(&mutex_);
    filters << filter;
    return Take(file_, QString());
}

QString FakePrompts::SaveFile(QObject*, const QString& filter)
{
    QMutexLocker l(&mutex_);
    filters << filter;
    return Take(file_, QString());
}

QString FakePrompts::Folder(QObject*, const QString&)
{
    QMutexLocker l(&mutex_);
    return Take(folder_, QString());
}

std::optional<int> FakePrompts::SlotNumber(QObject*)
{
    QMutexLocker l(&mutex_);
    return Take(slots_, std::optional<int>());
}

}  // namespace testing
